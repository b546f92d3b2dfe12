/*
 * Switches the level-completed effect on at start, and off again when the player goes back or
 * ahead through the registry.
 */
#include "menus/SelectionScene.h"

#include "menus/MenuManager.h"
#include "menus/ParticleManager.h"

void SelectionScene::Start() { ParticleManager::Instance()->LevelCompleted->SetActive(true); }

void SelectionScene::OnBackBtnPress() {
  engine::Ref<MenuManager> manager = MenuManager::Instance();
  // With one entry PopMenu would throw, so the default action runs and the effect stays on.
  if (manager->navigationStack.size() <= 1) {
    BaseMenu::OnBackBtnPress();
    return;
  }
  manager->PopMenu();
  ParticleManager::Instance()->LevelCompleted->SetActive(false);
}

void SelectionScene::GoAhead() {
  MenuManager::Instance()->PushMenu(GameManager::GameState::GamePlayScene);
  ParticleManager::Instance()->LevelCompleted->SetActive(false);
}
