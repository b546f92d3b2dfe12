#pragma once

#include "menus/BaseMenu.h"

/// Sample menu with its own per-frame step; its back key only logs.
class DummyScene : public BaseMenu {
 public:
  DummyScene() = default;
  DummyScene(const DummyScene&) = default;

  void Update() override;
  /// Logs "Custom Back Button Implementation".
  void OnBackBtnPress() override;
};
