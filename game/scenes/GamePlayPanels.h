#pragma once

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Vesk::Ui {
class FocusNavigator;
}

namespace Vesk {

class BikeCheckPointsManager;
class GAListener;
class GameController;

struct GamePlayPanelsDef {
  /// The canvas to build on, after what it already holds (the driving controls), so the panels
  /// draw above it and their backdrops keep presses off it. None: the panels' own canvas at
  /// `sortingOrder`, which must then lie above the driving controls' and the stop fade's.
  engine::Transform* canvas = nullptr;
  int sortingOrder = 10;
  /// Receives the appreciation and tutorial panels; none: they are not built.
  BikeCheckPointsManager* route = nullptr;
  /// Reports the buttons; none: one is added to the panels' canvas.
  GAListener* analytics = nullptr;
  /// Told which buttons to leave out (the HUD's pause, so arrows drive), where each panel's ring
  /// starts and which button the back key presses (the rating request's Later).
  Ui::FocusNavigator* focus = nullptr;
  /// The three steps of level 1's tutorial, shown one at a time by the route.
  std::array<std::string, 3> tutorial{"Follow the green arrow to the next ring",
                                      "Press K or FLY / DRIVE to take off",
                                      "Bring the riders to the next ring"};
};

/// What `BuildGamePlayPanels` made, for the scene to add to (the HUD takes more widgets) and for
/// tests to press. Every panel starts hidden; the controller shows them.
struct GamePlayPanels {
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> hud, briefing, pause, complete, failed, loading, rate, prompt;
  engine::Ref<engine::GameObject> appreciation, tutorial;
  engine::Ref<engine::Text> countdown, hudObjective, briefingTitle, objective, coins, total;
  engine::Ref<engine::Button> pauseButton, ok;
  engine::Ref<engine::Button> resume, pauseRestart, pauseHome;
  engine::Ref<engine::Button> next, completeRestart, completeHome;
  engine::Ref<engine::Button> failedRestart, failedHome;
  engine::Ref<engine::Button> rateYes, rateLater;
  engine::Ref<engine::Button> watch, cancel;
  /// The loading bar's fill: its width follows the scene load.
  engine::Ref<engine::RectTransform> loadingFill;
};

/// Builds the gameplay scene's panels on their own canvas, centred on the 1280x720 reference:
/// the HUD (countdown, objective, pause), the briefing, pause, level complete (coins, rating
/// request), level failed, the time-out prompt (modal), the loading panel with its bar, and the
/// appreciation and tutorial panels. Sets the controller's panel, text and prompt fields and binds
/// every button to it and to analytics. Call while the scene is built, before the controller starts.
GamePlayPanels BuildGamePlayPanels(GameController& controller, const GamePlayPanelsDef& def = {});

/// The same on the scene's HUD canvas, with the route's panels.
GamePlayPanels BuildGamePlayPanels(GameController& controller, BikeCheckPointsManager& route,
                                   engine::Transform& hudCanvas);

}  // namespace Vesk
