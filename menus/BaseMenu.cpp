/*
 * Routes a back-key press to the menu that claims it, which by default steps back through the
 * navigation stack.
 */
#include "menus/BaseMenu.h"

#include "engine/input/Input.h"
#include "menus/MenuManager.h"

void BaseMenu::Update() { HandleBackKey(); }

void BaseMenu::HandleBackKey() {
  if (!engine::Input::BackPressed()) return;
  if (!MenuManager::Instance()->ClaimBackPress(*this)) return;
  OnBackBtnPress();
}

void BaseMenu::OnBackBtnPress() {
  engine::Ref<MenuManager> manager = MenuManager::Instance();
  // With one entry left there is nothing to go back to.
  if (manager->navigationStack.size() == 1) {
    manager->PushMenu(GameManager::GameState::ExitPanel);
  } else {
    manager->PopMenu();
  }
}
