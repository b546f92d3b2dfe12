/*
 * Changes scenes by name alone; the state argument is ignored.
 */
#include "menus/NavigationManager.h"

#include "engine/core/SceneManager.h"

void NavigationManager::SwitchSceneAndState(const std::string& sceneName, GameManager::GameState /*g*/) {
  engine::SceneManager::LoadScene(sceneName);
}
