/*
 * Keeps Stack_Peek in step with the menu manager's navigation stack by listening to
 * GameStateChanged while enabled. It also owns the navigation manager and seeds one saved key at
 * start.
 */
#include "menus/GameManager.h"

#include "engine/core/Store.h"
#include "framework/GameNames.h"
#include "menus/MenuManager.h"
#include "menus/NavigationManager.h"

GameManager::GameManager() : navigationManager(std::make_unique<NavigationManager>()) {}

// The navigation manager is held by a unique_ptr, so a copy gets its own duplicate instead of
// sharing one.
GameManager::GameManager(const GameManager& other)
    : Singleton<GameManager>(other),
      initialState(other.initialState),
      Stack_Peek(other.Stack_Peek),
      navigationManager(std::make_unique<NavigationManager>(*other.navigationManager)) {}

GameManager::~GameManager() = default;

void GameManager::OnGameStateChanged() { Stack_Peek = MenuManager::Instance()->NavigationStackPeek(); }

void GameManager::OnEnable() { GameStateChanged.Add(engine::Action::Bind(this, &GameManager::OnGameStateChanged)); }

void GameManager::OnDisable() {
  // Must bind the same object and method as OnEnable to match the entry added there.
  GameStateChanged.Remove(engine::Action::Bind(this, &GameManager::OnGameStateChanged));
}

void GameManager::Start() {
  // Written only when missing, so a stored value survives later starts.
  if (!engine::Store::HasKey(Vesk::Keys::RateUs)) engine::Store::SetInt(Vesk::Keys::RateUs, 0);
  engine::Store::Save();
}

const char* ToString(GameManager::GameState state) {
  switch (state) {
    case GameManager::GameState::MainMenuScene: return "MainMenuScene";
    case GameManager::GameState::SelectionScene: return "SelectionScene";
    case GameManager::GameState::GamePlayScene: return "GamePlayScene";
    case GameManager::GameState::ExitPanel: return "ExitPanel";
    case GameManager::GameState::DummyScene: return "DummyScene";
  }
  // Reached by a value outside the enumerators, such as one cast from an integer.
  return "an unknown game state";
}
