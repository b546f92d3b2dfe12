/*
 * Plays a level unattended and reports how it went. Enable sets process-wide switches, and
 * AttachIfEnabled then puts a LevelAutopilot on an object of its own. Update waits for a
 * GameController, confirms the briefing and, once play starts, adds an Autopilot that asks
 * NextRoutePoint where to go. After that Update logs stops, checkpoints and the outcome, while
 * LateUpdate logs take-offs and landings. Finish sets the exit code before it asks the application
 * to quit.
 */
#include "game/autopilot/LevelAutopilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "flow/GameController.h"
#include "game/autopilot/Autopilot.h"
#include "game/city/CityPlan.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/PassangerOnBike.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

bool g_enabled = false;
bool g_quit = true;
// SKYFARE_AUTOPILOT_TRACE set: a line every 2 s of where the vehicle is and what it heads for.
const bool g_trace = std::getenv("SKYFARE_AUTOPILOT_TRACE") != nullptr;
// Starts as failure, so a run that ends before a win is seen does not report success.
int g_exitCode = 1;

bool Shown(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* go = panel.get();
  return go != nullptr && go->activeInHierarchy();
}

// The route point to reach next, or nothing while a stop holds the bike or the route is done.
std::optional<engine::Vector3> NextRoutePoint() {
  const PassangerOnBike* riders = PassangerOnBike::instance.get();
  // With no goal the Autopilot drops its plan and brakes to a standstill on the road, then plans
  // afresh when the next point appears.
  if (riders != nullptr && riders->IsHeld()) return std::nullopt;
  const BikeCheckPointsManager* route = BikeCheckPointsManager::instance.get();
  if (route == nullptr) return std::nullopt;
  // A negative checkpoint would wrap to a huge index here, so the one bounds check below covers
  // both ends.
  const auto index = static_cast<std::size_t>(route->newCheckpoint);
  if (index >= route->PickAndDropPoints.size()) return std::nullopt;
  const engine::GameObject* point = route->PickAndDropPoints[index].get();
  if (point == nullptr || !point->activeInHierarchy()) return std::nullopt;
  return point->transform().position();
}

}  // namespace

// Takes effect at the next AttachIfEnabled: a pilot already attached keeps the quit setting it
// copied.
void LevelAutopilot::Enable(bool on, bool quit) {
  g_enabled = on;
  g_quit = quit;
}
bool LevelAutopilot::enabled() { return g_enabled; }
int LevelAutopilot::ExitCode() { return g_exitCode; }

void LevelAutopilot::AttachIfEnabled(std::shared_ptr<const CityPlan> city) {
  if (!g_enabled) return;
  // Reset for each level attached, so an earlier win cannot stand in for this one.
  g_exitCode = 1;
  auto& go = engine::GameObject::Create("Autopilot");
  auto& pilot = go.AddComponent<LevelAutopilot>();
  pilot.city = std::move(city);
  pilot.quitWhenDone = g_quit;
}

void LevelAutopilot::Say(const char* what, int number) {
  char line[160];
  const float left = static_cast<float>(m_limit) - m_time;
  // Zero means the event has no number; the counters are incremented before the call, so they
  // start at 1.
  if (number > 0)
    std::snprintf(line, sizeof line, "autopilot: level %d: %s %d at %.1f s, %.1f s left", m_level, what, number, m_time,
                  left);
  else
    std::snprintf(line, sizeof line, "autopilot: level %d: %s at %.1f s, %.1f s left", m_level, what, m_time, left);
  std::printf("%s\n", line);
  std::fflush(stdout);
  engine::Log::Info(line);
}

void LevelAutopilot::Finish(bool won) {
  // Set first because Update and LateUpdate both return on it, which keeps the outcome to a single
  // report. The spare share below is what is left of the limit: 90 s used of 120 gives 25 %, and a
  // limit of zero gives 0 instead of a division by zero.
  m_done = true;
  g_exitCode = won ? 0 : 1;
  Say(won ? "complete" : "failed", 0);
  char line[160];
  const Autopilot* driver = m_driver.get();
  std::snprintf(line, sizeof line, "autopilot summary: level %d %s, %.1f of %d s used (%.0f %% spare), %d flights",
                m_level, won ? "won" : "lost", m_time, m_limit,
                m_limit > 0 ? 100.0f * (static_cast<float>(m_limit) - m_time) / static_cast<float>(m_limit) : 0.0f,
                driver != nullptr ? driver->flights() : 0);
  std::printf("%s\n", line);
  std::fflush(stdout);
  engine::Log::Info(line);
  // Disabling the driver runs its OnDisable, which releases the keys it still holds.
  if (Autopilot* d = m_driver.get()) d->SetEnabled(false);
  if (quitWhenDone) engine::Application::Quit();
}

void LevelAutopilot::Trace() const {
  const Autopilot* d = m_driver.get();
  const engine::GameObject* v = d ? d->vehicle.get() : nullptr;
  if (v == nullptr) return;
  const engine::Vector3 p = v->transform().position();
  const auto* body = v->GetComponent<engine::Rigidbody>();
  const auto* heli = v->GetComponent<HelicopterController>();
  const auto goal = NextRoutePoint();
  std::printf(
      "autopilot trace: %.1f s at (%.1f, %.1f, %.1f) %.1f m/s, up %.2f, %s (%s, engine %.1f), goal %s (%.1f, %.1f), %zu "
      "waypoints\n",
      m_time, p.x, p.y, p.z, body ? body->velocity().magnitude() : 0.0f, v->transform().up().y,
      heli && heli->enabled() ? "flying" : "hovering", d->phase(), heli ? heli->EngineForce() : 0.0f, goal ? "at" : "none",
      goal ? goal->x : 0.0f, goal ? goal->z : 0.0f, d->plan().size());
}

void LevelAutopilot::LateUpdate() {
  if (!m_started || m_done) return;
  const Autopilot* d = m_driver.get();
  const engine::GameObject* v = d != nullptr ? d->vehicle.get() : nullptr;
  const auto* heli = v != nullptr ? v->GetComponent<HelicopterController>() : nullptr;
  // A stop switches the flight model off while it holds the bike: that is no landing.
  const PassangerOnBike* riders = PassangerOnBike::instance.get();
  // Returns before m_flying is updated, so after a hold the flight state is compared with the one
  // from before it.
  if (heli == nullptr || (riders != nullptr && riders->IsHeld())) return;
  const bool flying = heli->isActiveAndEnabled();
  if (flying != m_flying) flying ? Say("take-off", ++m_takeOffs) : Say("landing", ++m_landings);
  m_flying = flying;
}

void LevelAutopilot::Update() {
  if (m_done) return;
  if (!m_game) m_game = engine::FindObjectOfType<GameController>();
  GameController* game = m_game.get();
  if (game == nullptr) return;
  if (!m_started) {
    if (game->isLevelDescription) {
      game->OnClickOK();  // what the briefing's OK button does
      // Play is looked for again on the next frame, once the game has handled the click.
      return;
    }
    if (!game->isGamePlay) return;
    m_started = true;
    m_level = SavedProgress::CurrentLevel();
    m_limit = game->levelController.currnetLevel.secsRequireToCompleteLevel;
    auto& driver = gameObject().AddComponent<Autopilot>();
    driver.city = city;
    driver.target = NextRoutePoint;
    // Looked up once, at the start of play; without a bike the driver just keeps its axes at zero.
    if (const BikeCheckPointsManager* route = BikeCheckPointsManager::instance.get())
      if (engine::GameObject* bike = route->SelectedBike()) driver.vehicle = bike;
    m_driver = &driver;
    Say("start", 0);
  }
  // The clock stops once the level is decided, so the wait for the result panel is not counted as
  // time used.
  if (!game->IsDecided()) m_time += engine::Time::DeltaTime();
  // True on the first frame past each multiple of 2 s: with 0.02 s frames, 4.01 leaves 0.01 and
  // prints, 4.03 leaves 0.03 and does not.
  if (g_trace && std::fmod(m_time, 2.0f) < engine::Time::DeltaTime()) Trace();
  // A stop starts when the bike is held: with riders aboard it is a drop-off.
  const PassangerOnBike* riders = PassangerOnBike::instance.get();
  const bool held = riders != nullptr && riders->IsHeld();
  if (held && !m_held) {
    if (BikeCheckPointsManager::PassangerInSideBike)
      Say("drop-off", ++m_dropOffs);
    else
      Say("pick-up", ++m_pickUps);
  }
  // Kept for the next frame, so a stop is logged once when the hold begins, however long it lasts.
  m_held = held;
  while (m_checkpoints < game->levelController.currentCheckPoint) Say("checkpoint", ++m_checkpoints);

  if (Shown(game->levelCompletePanel)) return Finish(true);
  if (Shown(game->levelFailedPanel)) return Finish(false);
  // A time-out: the autopilot takes no video.
  if (game->IsPromptOpen())
    if (WatchVideoAdHandler* prompt = game->videoADHandler.get())
      if (engine::Button* cancel = prompt->Cancel.get()) cancel->onClick.Invoke();
}

}  // namespace Vesk
