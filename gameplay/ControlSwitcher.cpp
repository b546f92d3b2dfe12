#include "gameplay/ControlSwitcher.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace Vesk {

namespace {
constexpr const char* kSelectedPlayerKey = "SelectedPlayer";

void Show(const engine::Ref<engine::GameObject>& go, bool value) {
  if (auto* g = go.get()) g->SetActive(value);
}

template <class T>
void Enable(bool value, engine::GameObject* bike) {
  if (!bike) return;
  if (auto* c = bike->GetComponent<T>()) c->SetEnabled(value);
}

void SetBody(engine::GameObject* bike, float mass, float drag, float angularDrag) {
  if (!bike) return;
  auto* body = bike->GetComponent<engine::Rigidbody>();
  if (!body) return;
  body->SetMass(mass);
  body->SetDrag(drag);
  body->SetAngularDrag(angularDrag);
}
}  // namespace

engine::GameObject* ControlSwitcher::SelectedBike() {
  BikeCheckPointsManager* manager = BikeCheckPointsManager::instance.get();
  if (!manager) return nullptr;
  int index = engine::Store::GetInt(kSelectedPlayerKey);
  if (index < 0 || static_cast<std::size_t>(index) >= manager->GameplayBikes.size()) return nullptr;
  return manager->GameplayBikes[static_cast<std::size_t>(index)].get();
}

void ControlSwitcher::SwitchControl() {
  if (!SelectedBike()) {
    engine::Log::Warning("ControlSwitcher: no gameplay bike at SelectedPlayer " +
                         std::to_string(engine::Store::GetInt(kSelectedPlayerKey)) + "; mode left as it is");
    return;
  }
  if (isHoverBikeController) {
    Enable<HoverCarControl>(false, SelectedBike());
    SetBody(SelectedBike(), kFlightMass, kFlightDrag, kAngularDrag);
    Show(groundControl, false);
    Enable<HelicopterController>(true, SelectedBike());
    Show(flyControl, true);
    Show(switchGlow, true);
    isHoverBikeController = false;
  } else {
    Enable<HelicopterController>(false, SelectedBike());
    SetBody(SelectedBike(), kGroundMass, kGroundDrag, kAngularDrag);
    Show(flyControl, false);
    Enable<HoverCarControl>(true, SelectedBike());
    Show(groundControl, true);
    Show(switchGlow, false);
    isHoverBikeController = true;
  }
}

void ControlSwitcher::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::K)) SwitchControl();
}

}  // namespace Vesk
