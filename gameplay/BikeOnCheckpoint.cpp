/*
 * Runs a stop at one route point as several coroutines side by side, all started by the bike's
 * arrival. One changes the passengers and advances the route, one holds the bike, and one runs the
 * fade. They share no handshake and are matched only by their wait times: riders change at 2.4 s
 * on a pick-up or 1.5 s on a drop-off, the hold ends at 3 s and the fade at 4 s. The manager's
 * static passenger flag decides which kind of stop it is.
 */
#include "gameplay/BikeOnCheckpoint.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/PassangerOnBike.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kReachedParameter = "TaxiBikeReached";

// Tolerates an empty or dead reference, so panels that a scene leaves unset are skipped.
void Show(const engine::Ref<engine::GameObject>& go, bool value) {
  if (auto* g = go.get()) g->SetActive(value);
}
}  // namespace

void BikeOnCheckpoint::NewCheckpoint() {
  BikeCheckPointsManager* manager = BikeCheckPointsManager::instance.get();
  if (!manager) return;
  // The index must move first, because MoveToNextCheckPoint activates the point it finds there.
  ++manager->newCheckpoint;
  manager->MoveToNextCheckPoint();
}

void BikeOnCheckpoint::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kPlayerTag)) return;
  // Several colliders of one bike may enter in the same step; the point reacts to the first.
  if (m_reached) return;
  // Nothing clears this again, so the point serves one stop in its lifetime.
  m_reached = true;
  engine::Log::Info("StopEnter");
  if (!BikeCheckPointsManager::PassangerInSideBike) {
    engine::Log::Info("Passanger Not Inside");
    StartCoroutine(BikeReachedOnPickUpPoint());
    for (const auto& animator : PassangersAnimators)
      if (auto* a = animator.get()) a->SetBool(kReachedParameter, true);
    StartCoroutine(BikeStopOnPoint());
    StartCoroutine(ScreenFadeInAndOutDelay());
  } else {
    engine::Log::Info("Passanger Inside");
    StartCoroutine(BikeReachedOnDropPoint());
    StartCoroutine(ScreenFadeInAndOutDelay());
    StartCoroutine(BikeStopOnPoint());
  }
}

engine::Coroutine BikeOnCheckpoint::BikeReachedOnPickUpPoint() {
  co_await engine::WaitForSeconds(kPickUpHideWait);
  for (const auto& animator : PassangersAnimators)
    if (auto* a = animator.get()) a->gameObject().SetActive(false);
  co_await engine::WaitForSeconds(kPickUpBoardWait);
  // Set before NewCheckpoint activates the next point, so that a bike arriving there is handled as
  // a drop-off.
  BikeCheckPointsManager::PassangerInSideBike = true;
  if (auto* bike = PassangerOnBike::instance.get()) bike->InSidePassangers(true);
  NewCheckpoint();
  if (SavedProgress::CurrentLevel() == 1) StartCoroutine(TutorialList());
}

engine::Coroutine BikeOnCheckpoint::BikeReachedOnDropPoint() {
  co_await engine::WaitForSeconds(kDropOffWait);
  if (auto* bike = PassangerOnBike::instance.get()) bike->InSidePassangers(false);
  BikeCheckPointsManager::PassangerInSideBike = false;
  StartCoroutine(AppreciationPanelShowAndHide());
  // Flipped after the riders are told to leave, so the selector still names the group that rode
  // while InSidePassangers(false) runs.
  if (auto* manager = BikeCheckPointsManager::instance.get()) manager->TooglePassangers = !manager->TooglePassangers;
  NewCheckpoint();
}

engine::Coroutine BikeOnCheckpoint::AppreciationPanelShowAndHide() {
  const BikeCheckPointsManager* manager = BikeCheckPointsManager::instance.get();
  if (!manager) co_return;
  // Held as a local copy, so hiding the panel after the wait does not depend on the manager still
  // existing.
  engine::Ref<engine::GameObject> panel = manager->AppreciationPanel;
  Show(panel, true);
  co_await engine::WaitForSeconds(kAppreciationWait);
  Show(panel, false);
}

// The frame stays up for 7.5 s while the three items take turns of 2.5 s each.
engine::Coroutine BikeOnCheckpoint::TutorialList() {
  const BikeCheckPointsManager* manager = BikeCheckPointsManager::instance.get();
  if (!manager) co_return;
  // Copies: the manager may be gone by the time a wait ends.
  const engine::Ref<engine::GameObject> frame = manager->TutorialListPanel;
  const engine::Ref<engine::GameObject> item1 = manager->Item1;
  const engine::Ref<engine::GameObject> item2 = manager->Item2;
  const engine::Ref<engine::GameObject> item3 = manager->Item3;
  Show(frame, true);
  Show(item1, true);
  co_await engine::WaitForSeconds(kTutorialItemWait);
  Show(item1, false);
  Show(item2, true);
  co_await engine::WaitForSeconds(kTutorialItemWait);
  Show(item2, false);
  Show(item3, true);
  co_await engine::WaitForSeconds(kTutorialItemWait);
  Show(item3, false);
  Show(frame, false);
}

engine::Coroutine BikeOnCheckpoint::HoldWith(engine::Behaviour& control) {
  PassangerOnBike* bike = PassangerOnBike::instance.get();
  Show(MobileControls, false);
  control.SetEnabled(false);
  // The control and bike are stored before the first wait, so OnDisable can undo the hold if this
  // coroutine never resumes.
  m_heldControl = &control;
  m_heldBike = bike;
  if (bike) bike->Hold();
  co_await engine::WaitForSeconds(kHoldWait);
  Show(MobileControls, true);
  EndHold();
  co_await engine::WaitForSeconds(kControlsAgainWait);
  // Shown again 4.5 s after the hold began, so the controls are visible then even if something hid
  // them after the first call.
  Show(MobileControls, true);
}

// Does nothing when no hold is active. Both references are cleared at the end, so the call from
// OnDisable after a normal stop cannot enable a control or release the bike a second time.
void BikeOnCheckpoint::EndHold() {
  // The mode switch is ignored while the bike is held, so the controller switched off at the
  // start of the hold is the one of the current mode.
  if (auto* control = m_heldControl.get(); control && !control->IsDestroyPending() &&
                                            !control->gameObject().IsDestroyPending())
    control->SetEnabled(true);
  if (auto* bike = m_heldBike.get()) bike->Release();
  m_heldControl = nullptr;
  m_heldBike = nullptr;
}

// Holds whichever control is enabled, trying the hover controls first. The holder is fetched again
// after the wait, since the bike may have been destroyed in the meantime.
engine::Coroutine BikeOnCheckpoint::BikeStopOnPoint() {
  PassangerOnBike* bike = PassangerOnBike::instance.get();
  if (bike) bike->FindControls();
  bool held = false;
  if (bike)
    if (auto* hover = bike->HoverBikeControls.get(); hover && hover->enabled()) {
      held = true;
      co_await HoldWith(*hover);
    }
  // One hold per stop: a player who switches to flight after the hold must not be held again.
  bike = PassangerOnBike::instance.get();
  if (bike && !held)
    if (auto* heli = bike->HelicopterControls.get(); heli && heli->enabled()) co_await HoldWith(*heli);
  engine::Log::Info("Controls Enabled");
}

engine::Coroutine BikeOnCheckpoint::ScreenFadeInAndOutDelay() {
  engine::Log::Info("Fade In And Out CoRoutine");
  // Only the collider and marker are switched off. Deactivating the whole object would trigger
  // OnDisable and end the hold early.
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (auto* marker = GetComponent<engine::MeshRenderer>()) marker->SetEnabled(false);
  const engine::Ref<engine::GameObject> fade = ScreenFadeInAndOut;
  Show(fade, true);
  co_await engine::WaitForSeconds(kFadeWait);
  Show(fade, false);
}

// Without this, a stop interrupted during the hold would leave the bike held and its controller
// disabled.
void BikeOnCheckpoint::OnDisable() { EndHold(); }

}  // namespace Vesk
