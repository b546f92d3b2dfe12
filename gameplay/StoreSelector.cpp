#include "gameplay/StoreSelector.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

engine::GameObject* StoreSelector::Initialize(const engine::Transform& location) {
  const int i = SavedProgress::SelectedPlayer(static_cast<int>(storeObjects.size()));
  if (storeObjects.empty()) {
    engine::Log::Error("StoreSelector: no vehicles to place");
    return nullptr;
  }
  engine::GameObject* vehicle = storeObjects[static_cast<std::size_t>(i)].get();
  if (!vehicle) {
    engine::Log::Error("StoreSelector: vehicle " + std::to_string(i) + " is gone");
    return nullptr;
  }
  vehicle->transform().SetPosition(location.position());
  vehicle->SetActive(true);
  // The body starts here at rest: the next step and every query see it at the start point,
  // not sliding on from where the scene left it.
  if (auto* body = vehicle->GetComponentInChildren<engine::Rigidbody>()) {
    body->SetVelocity(engine::Vector3::Zero());
    body->SetAngularVelocity(engine::Vector3::Zero());
  }
  engine::Physics::SyncTransforms();
  return vehicle;
}

}  // namespace Vesk
