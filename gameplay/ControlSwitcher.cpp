/*
 * Moves the selected bike from hovering to flying and back. The K key and outside callers go
 * through SwitchControl, which looks up the bike, gives up if there is none or a stop holds it,
 * and then changes controllers, body values and on-screen objects together. The mode flag is
 * written last and picks the direction next time, so it has to match which controller is enabled.
 */
#include "gameplay/ControlSwitcher.h"


#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"
#include "gameplay/PassangerOnBike.h"

namespace Vesk {

namespace {
// An unset or destroyed reference is skipped, so a scene may leave these objects out.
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
  return manager ? manager->SelectedBike() : nullptr;
}

void ControlSwitcher::SwitchControl() {
  if (!SelectedBike()) {
    engine::Log::Warning("ControlSwitcher: no gameplay bike to switch; mode left as it is");
    return;
  }
  // A stop holds the bike with its current mode's controller off and switches that one back on.
  if (const PassangerOnBike* holder = PassangerOnBike::instance.get(); holder && holder->IsHeld()) return;
  if (isHoverBikeController) {
    // The old controller goes off before the body changes and the new one comes on after, so
    // neither is enabled with the other's mass and drag.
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
