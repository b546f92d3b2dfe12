#pragma once

#include "engine/core/Component.h"
#include "menus/GameManager.h"
#include "menus/IBackButtonPress.h"

/// What the sample menus with their own back action write to the log.
inline constexpr const char* kCustomBackButtonLine = "Custom Back Button Implementation";

/// A menu of the menu framework: the component the registry shows and hides for its `state`.
/// The back key reaches only the menu on top of the navigation stack, once per frame.
class BaseMenu : public engine::Behaviour, public IBackButtonPress {
 public:
  BaseMenu() = default;
  BaseMenu(const BaseMenu&) = default;

  GameManager::GameState state = GameManager::GameState::MainMenuScene;
  /// Shown over the current menu instead of replacing it.
  bool isPopup = false;

  /// Hands a back-key press to `OnBackBtnPress` when this menu is on top.
  void Update() override;
  /// Default back action: the exit panel over a single entry, otherwise back one state.
  void OnBackBtnPress() override;

  // Called by the registry around every activation and deactivation; they do nothing.
  void MenuWillAppear() {}
  void MenuDidAppear() {}
  void MenuWillDisappear() {}
  void MenuDidDisappear() {}

 protected:
  /// The back-key test of the per-frame step, for subclasses that replace the step.
  void HandleBackKey();
};
