#pragma once

#include "menus/BaseMenu.h"

/// Sample selection menu: the level-completed effect stays on while it is open.
class SelectionScene : public BaseMenu {
 public:
  SelectionScene() = default;
  SelectionScene(const SelectionScene&) = default;

  void Start() override;
  /// Back one state and the effect off; as the only entry on the stack it does the default
  /// back action instead (the exit panel), since popping the last entry leaves no menu.
  void OnBackBtnPress() override;

  /// Pushes the gameplay menu and turns the effect off.
  void GoAhead();
  /// Does nothing.
  void Delay() {}
};
