#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Delegate.h"
#include "menus/Singleton.h"

class NavigationManager;

/// The menu framework's state holder: the game states, the state a scene's registry starts in,
/// a mirror of the navigation stack's top, and the owner of the parked per-scene stacks.
class GameManager : public Singleton<GameManager> {
 public:
  enum class GameState : std::int32_t {
    MainMenuScene = 0,
    SelectionScene = 1,
    GamePlayScene = 2,
    ExitPanel = 3,
    DummyScene = 4,
  };

  GameManager();
  /// A copy gets its own navigation manager holding copies of the parked stacks.
  GameManager(const GameManager& other);
  ~GameManager() override;

  /// Pushed when a scene's registry starts with an empty stack.
  GameState initialState = GameState::MainMenuScene;
  /// The current top of the navigation stack, kept by the registry's push and pop.
  GameState Stack_Peek = GameState::MainMenuScene;
  /// Lives as long as this component.
  std::unique_ptr<NavigationManager> navigationManager;
  /// Raised by nothing in the framework; this component listens to it while enabled.
  engine::Event<> GameStateChanged;

  /// `Stack_Peek` <- the top of the registry's navigation stack.
  void OnGameStateChanged();

  void OnEnable() override;
  void OnDisable() override;
  /// Writes "RateUs" = 0 when the store has no such key, then saves the store.
  void Start() override;
};

/// The state's name as written in the enumeration ("ExitPanel"), for messages.
const char* ToString(GameManager::GameState state);
