#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "menus/BaseMenu.h"

/// Sample gameplay menu with the default back action.
class Gameplay : public BaseMenu {
 public:
  Gameplay() = default;
  Gameplay(const Gameplay&) = default;

  /// Pushes the selection menu.
  void Play();
  /// Logs `abc` + " and " + `a`, then the name of `hello`.
  void OnFinishedTest(const std::string& abc, int a, const engine::Ref<engine::GameObject>& hello);
};
