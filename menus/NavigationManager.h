#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "menus/GameManager.h"

/// A navigation stack of game states; the top is the back.
using NavigationStack = std::vector<GameManager::GameState>;

/// Keeps the navigation stacks of the scenes that were left, by scene name, until a scene of
/// that name starts again. Owned by a `GameManager`.
class NavigationManager {
 public:
  std::unordered_map<std::string, NavigationStack> navigationStacks;

  /// Loads the scene named `sceneName` in place of the current one; `g` is not used.
  void SwitchSceneAndState(const std::string& sceneName, GameManager::GameState g);
};
