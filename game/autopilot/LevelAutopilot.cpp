#include "game/autopilot/LevelAutopilot.h"

#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "flow/GameController.h"
#include "game/autopilot/Autopilot.h"
#include "game/city/CityPlan.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "gameplay/PassangerOnBike.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

bool g_enabled = false;
int g_exitCode = 1;

bool Shown(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* go = panel.get();
  return go != nullptr && go->activeInHierarchy();
}

// The route point to reach next, or nothing while a stop holds the bike or the route is done.
std::optional<engine::Vector3> NextRoutePoint() {
  const PassangerOnBike* riders = PassangerOnBike::instance.get();
  if (riders != nullptr && riders->IsHeld()) return std::nullopt;
  const BikeCheckPointsManager* route = BikeCheckPointsManager::instance.get();
  if (route == nullptr) return std::nullopt;
  const auto index = static_cast<std::size_t>(route->newCheckpoint);
  if (index >= route->PickAndDropPoints.size()) return std::nullopt;
  const engine::GameObject* point = route->PickAndDropPoints[index].get();
  if (point == nullptr || !point->activeInHierarchy()) return std::nullopt;
  return point->transform().position();
}

}  // namespace

void LevelAutopilot::Enable(bool on) { g_enabled = on; }
bool LevelAutopilot::enabled() { return g_enabled; }
int LevelAutopilot::ExitCode() { return g_exitCode; }

void LevelAutopilot::AttachIfEnabled(std::shared_ptr<const CityPlan> city) {
  if (!g_enabled) return;
  g_exitCode = 1;
  auto& go = engine::GameObject::Create("Autopilot");
  auto& pilot = go.AddComponent<LevelAutopilot>();
  pilot.city = std::move(city);
}

void LevelAutopilot::Say(const char* what, int number) {
  char line[160];
  const float left = static_cast<float>(m_limit) - m_time;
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
  m_done = true;
  g_exitCode = won ? 0 : 1;
  Say(won ? "complete" : "failed", 0);
  char line[160];
  std::snprintf(line, sizeof line, "autopilot summary: level %d %s, %.1f of %d s used (%.0f %% spare)", m_level,
                won ? "won" : "lost", m_time, m_limit,
                m_limit > 0 ? 100.0f * (static_cast<float>(m_limit) - m_time) / static_cast<float>(m_limit) : 0.0f);
  std::printf("%s\n", line);
  std::fflush(stdout);
  engine::Log::Info(line);
  if (Autopilot* d = m_driver.get()) d->SetEnabled(false);
  if (quitWhenDone) engine::Application::Quit();
}

void LevelAutopilot::Update() {
  if (m_done) return;
  if (!m_game) m_game = engine::FindObjectOfType<GameController>();
  GameController* game = m_game.get();
  if (game == nullptr) return;
  if (!m_started) {
    if (game->isLevelDescription) {
      game->OnClickOK();  // what the briefing's OK button does
      return;
    }
    if (!game->isGamePlay) return;
    m_started = true;
    m_level = SavedProgress::CurrentLevel();
    m_limit = game->levelController.currnetLevel.secsRequireToCompleteLevel;
    auto& driver = gameObject().AddComponent<Autopilot>();
    driver.city = city;
    driver.target = NextRoutePoint;
    if (const BikeCheckPointsManager* route = BikeCheckPointsManager::instance.get())
      if (engine::GameObject* bike = route->SelectedBike()) driver.vehicle = bike;
    m_driver = &driver;
    Say("start", 0);
  }
  if (!game->IsDecided()) m_time += engine::Time::DeltaTime();

  if (const BikeCheckPointsManager* route = BikeCheckPointsManager::instance.get()) {
    while (m_routeDone < route->newCheckpoint) {
      ++m_routeDone;
      Say(m_routeDone % 2 == 1 ? "pick-up" : "drop-off", (m_routeDone + 1) / 2);
    }
  }
  while (m_checkpoints < game->levelController.currentCheckPoint) Say("checkpoint", ++m_checkpoints);

  if (Shown(game->levelCompletePanel)) return Finish(true);
  if (Shown(game->levelFailedPanel)) return Finish(false);
  // A time-out: the autopilot takes no video.
  if (game->IsPromptOpen())
    if (WatchVideoAdHandler* prompt = game->videoADHandler.get())
      if (engine::Button* cancel = prompt->Cancel.get()) cancel->onClick.Invoke();
}

}  // namespace Vesk
