#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Vesk {

class Autopilot;
class CityPlan;
class GameController;

/// `--autopilot`: plays the gameplay scene's current level. It confirms the briefing, drives the
/// route with an `Autopilot` through the player's axes, declines a time-out offer, and tells each
/// event on stdout and in the log ("autopilot: pick-up 1 at 12.3 s, 77.7 s left"), then a summary,
/// and quits with `ExitCode()`: 0 when the level was won.
class LevelAutopilot final : public engine::Behaviour {
 public:
  /// `quit` false: the game plays on after the level is decided (a script drives what follows).
  static void Enable(bool on, bool quit = true);
  static bool enabled();
  /// 0 won, 1 lost or not finished.
  static int ExitCode();

  /// Adds the driver to the scene being built when `--autopilot` asked for it; the vehicle is
  /// the one the level places, found when play starts.
  static void AttachIfEnabled(std::shared_ptr<const CityPlan> city);

  std::shared_ptr<const CityPlan> city;
  /// Quits the game once the level is decided.
  bool quitWhenDone = true;

  void Update() override;
  /// Tells each take-off and landing, after every Update of the frame has switched what it will.
  void LateUpdate() override;

 private:
  void Say(const char* what, int number);
  void Finish(bool won);
  void Trace() const;

  engine::Ref<GameController> m_game;
  engine::Ref<Autopilot> m_driver;
  float m_time = 0.0f;
  int m_limit = 0;
  int m_pickUps = 0;
  int m_dropOffs = 0;
  bool m_held = false;
  bool m_flying = false;
  int m_takeOffs = 0;
  int m_landings = 0;
  int m_checkpoints = 0;
  int m_level = 0;
  bool m_started = false;
  bool m_done = false;
};

}  // namespace Vesk
