#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "menus/BaseMenu.h"

/// Sample main menu: shows the appreciation effect when it starts; its back key only logs.
class MainMenuScene : public BaseMenu {
 public:
  MainMenuScene() = default;
  MainMenuScene(const MainMenuScene&) = default;

  void Start() override;
  void Update() override;
  /// Logs "Custom Back Button Implementation" and leaves the stack as it is.
  void OnBackBtnPress() override;

  /// Pushes the selection menu.
  void Play();
  /// Logs `abc` + " and " + `a`, then the name of `hello`.
  void OnFinishedTest(const std::string& abc, int a, const engine::Ref<engine::GameObject>& hello);
  /// Logs the name of `hello`.
  void OnFinishedTest(const engine::Ref<engine::GameObject>& hello);
};
