/*
 * Runs a scene's menus from a stack of game states. Awake builds the state table first, because
 * pushing, popping and resuming turn states into menus through MenuFor, which throws for a state
 * without one. The stack code is the same in both modes; ShowMenu and HideMenu alone decide
 * between switching a scene object and making or destroying a copy. Awake takes a parked stack out
 * of the NavigationManager and OnDestroy puts it back under the scene's name.
 */
#include "menus/MenuManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "menus/BaseMenu.h"

namespace {

constexpr const char* kRootTag = "Root";

const std::string& CurrentSceneName() { return engine::SceneManager::GetActiveScene().name; }

[[noreturn]] void Fail(const std::string& what) { throw std::logic_error("MenuManager: " + what); }

}  // namespace

// ---- creation and parking ------------------------------------------------------------------

void MenuManager::Awake() {
  PopulateMenuHashTable();
  InitializeNavigationStack();
  HideAllMenus();
  if (navigationStack.empty()) {
    PushMenu(GameManager::Instance()->initialState);
    return;
  }
  // A resumed stack: show its top, and when the top is a popup, the menus under it down to the
  // full menu it was opened over, so the popup is not left floating over nothing.
  std::size_t first = navigationStack.size() - 1;
  while (first > 0 && MenuFor(navigationStack[first]).isPopup) --first;
  // For the stack MainMenuScene, SelectionScene, ExitPanel with only the last a popup, first drops
  // from 2 to 1, so SelectionScene is shown and then ExitPanel.
  for (std::size_t i = first; i < navigationStack.size(); ++i) ShowMenu(MenuFor(navigationStack[i]));
}

void MenuManager::OnDestroy() {
  engine::Ref<GameManager> game = GameManager::Instance();
  // Instance gives nothing once GameManager's quit guard is set; the stack is then not parked.
  if (!game) return;
  game->navigationManager->navigationStacks.insert_or_assign(CurrentSceneName(), std::move(navigationStack));
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  navigationStack.clear();
}

void MenuManager::PopulateMenuHashTable() {
  menuTable.clear();
  createdMenus.clear();
  for (const engine::Ref<BaseMenu>& entry : menus) {
    BaseMenu& menu = *entry;
    // On a duplicate state emplace keeps the first entry, which lets the message name both
    // objects.
    if (!menuTable.emplace(menu.state, entry).second)
      Fail(std::string("two menus for game state ") + ToString(menu.state) + " ('" +
           menuTable.at(menu.state)->gameObject().name + "' and '" + menu.gameObject().name + "')");
    // Deactivated directly, not through HideMenu, so no disappear hooks run here.
    menu.gameObject().SetActive(false);
  }
}

void MenuManager::InitializeNavigationStack() {
  auto& parked = GameManager::Instance()->navigationManager->navigationStacks;
  if (auto it = parked.find(CurrentSceneName()); it != parked.end()) {
    // Moved out and erased, so a stack is either parked or in use. PurgeNavigationStack relies on
    // this: it clears only when no entry exists for the scene.
    navigationStack = std::move(it->second);
    parked.erase(it);
  } else {
    navigationStack = NavigationStack{};
  }
}

void MenuManager::HideAllMenus() {
  // Called from Awake in Prefabs mode this changes nothing, since createdMenus has just been
  // cleared.
  for (auto& [state, menu] : menuTable) HideMenu(*menu);
}

void MenuManager::PurgeNavigationStack() {
  const auto& parked = GameManager::Instance()->navigationManager->navigationStacks;
  if (!parked.contains(CurrentSceneName())) navigationStack.clear();
}

// ---- showing and hiding --------------------------------------------------------------------

engine::Ref<BaseMenu> MenuManager::GetMenuForState(GameState g) const {
  auto it = menuTable.find(g);
  return it == menuTable.end() ? engine::Ref<BaseMenu>() : it->second;
}

BaseMenu& MenuManager::MenuFor(GameState g) const {
  BaseMenu* menu = GetMenuForState(g).get();
  if (!menu) Fail(std::string("no menu for game state ") + ToString(g));
  return *menu;
}

void MenuManager::ShowMenu(BaseMenu& bm) {
  switch (mode) {
    case Mode::Objects:
      bm.MenuWillAppear();
      bm.gameObject().SetActive(true);
      bm.MenuDidAppear();
      return;
    case Mode::Prefabs: {
      // The reference is tested as well as the key, because a copy destroyed elsewhere leaves its
      // entry behind; a new copy is then made and replaces that entry.
      if (auto it = createdMenus.find(bm.state); it != createdMenus.end() && it->second) {
        BaseMenu& copy = *it->second;
        copy.MenuWillAppear();
        copy.gameObject().SetActive(true);
        copy.MenuDidAppear();
        return;
      }
      const engine::GameObject& original = bm.gameObject();
      engine::GameObject& copyObject = engine::Object::Instantiate(original);
      // The copy's menu is the component at the template's position on its object.
      BaseMenu* copy = nullptr;
      const auto& from = original.components();
      for (std::size_t i = 0; i < from.size() && i < copyObject.components().size(); ++i)
        if (from[i].get() == &bm) copy = dynamic_cast<BaseMenu*>(copyObject.components()[i].get());
      engine::GameObject* root = engine::GameObject::FindWithTag(kRootTag);
      if (!root || !copy) {
        // The copy already exists at this point, so it is destroyed before the throw rather than
        // left in the scene.
        engine::Object::Destroy(copyObject);
        Fail(std::string("showing ") + ToString(bm.state) + " in Prefabs mode needs an active object tagged \"" +
             kRootTag + "\" to hold the copy of '" + original.name + "'");
      }
      copyObject.transform().SetParent(&root->transform(), true);
      // Set after parenting, so the local scale is one whatever the change of parent did to it.
      copyObject.transform().SetLocalScale(engine::Vector3::One());
      copy->MenuWillAppear();
      copyObject.SetActive(true);
      copy->MenuDidAppear();
      // Recorded after the appear hooks, so IsShownFor does not recognise a new copy while they
      // run.
      createdMenus.insert_or_assign(bm.state, engine::Ref<BaseMenu>(copy));
      return;
    }
  }
}

void MenuManager::HideMenu(BaseMenu& bm) {
  switch (mode) {
    case Mode::Objects:
      bm.MenuWillDisappear();
      bm.gameObject().SetActive(false);
      bm.MenuDidDisappear();
      return;
    case Mode::Prefabs: {
      // bm is the registered template, so the live copy has to be looked up by state. Without one
      // there is nothing to hide and no hooks run.
      auto it = createdMenus.find(bm.state);
      if (it == createdMenus.end() || !it->second) return;
      BaseMenu& copy = *it->second;
      copy.MenuWillDisappear();
      copy.gameObject().SetActive(false);
      copy.MenuDidDisappear();
      createdMenus.erase(it);
      engine::Object::Destroy(copy.gameObject());
      return;
    }
  }
}

// ---- the navigation stack ------------------------------------------------------------------

void MenuManager::SetStackPeek(GameState g) { GameManager::Instance()->Stack_Peek = g; }

void MenuManager::PushMenu(GameState g) {
  BaseMenu& menu = MenuFor(g);
  // Only the top entry is hidden, and only for a full menu. This must precede push_back, after
  // which back() would be the new state.
  if (!menu.isPopup && !navigationStack.empty()) HideMenu(MenuFor(navigationStack.back()));
  navigationStack.push_back(g);
  SetStackPeek(g);
  ShowMenu(menu);
}

void MenuManager::PopMenu() {
  if (navigationStack.empty()) Fail("PopMenu on an empty navigation stack");
  // Hidden before the stack is checked for a state below, so popping the last entry still takes
  // its menu off the screen before the throw.
  HideMenu(MenuFor(navigationStack.back()));
  const GameState left = navigationStack.back();
  navigationStack.pop_back();
  if (navigationStack.empty())
    Fail(std::string("PopMenu left ") + ToString(left) + ", the last entry: the navigation stack is empty and no menu is shown");
  const GameState below = navigationStack.back();
  SetStackPeek(below);
  // Shown again even when it stayed visible under a popup, so its appear hooks run again.
  ShowMenu(MenuFor(below));
}

// Hides each state it uncovers, including g itself, before showing g. From MainMenuScene,
// SelectionScene, GamePlayScene to MainMenuScene, all three are hidden in turn from the top, two
// are popped, and MainMenuScene is shown again. With g already on top, its menu is hidden and
// shown without a pop.
void MenuManager::PopMenuToState(GameState g) {
  if (!navigationStack.empty()) HideMenu(MenuFor(navigationStack.back()));
  // The empty test guards back(): an initially empty stack enters the loop and reaches the throw
  // instead of reading a missing element.
  while (navigationStack.empty() || navigationStack.back() != g) {
    if (!navigationStack.empty()) navigationStack.pop_back();
    if (navigationStack.empty())
      Fail(std::string("PopMenuToState(") + ToString(g) +
           "): the state is not on the navigation stack, which is now empty; no menu is shown");
    HideMenu(MenuFor(navigationStack.back()));
  }
  SetStackPeek(g);
  ShowMenu(MenuFor(g));
}

MenuManager::GameState MenuManager::NavigationStackPeek() const {
  if (navigationStack.empty()) Fail("NavigationStackPeek on an empty navigation stack");
  return navigationStack.back();
}

// ---- the back key --------------------------------------------------------------------------

bool MenuManager::IsShownFor(const BaseMenu& menu, GameState g) const {
  // In Prefabs mode the live copy is the menu that counts, so a template does not match even
  // though its state does.
  const auto& table = mode == Mode::Prefabs ? createdMenus : menuTable;
  auto it = table.find(g);
  return it != table.end() && it->second.get() == &menu;
}

bool MenuManager::ClaimBackPress(const BaseMenu& menu) {
  const std::uint64_t frame = engine::Time::FrameCount();
  // A refused menu leaves m_backFrame unchanged, so the menu under a popup may ask first without
  // using up the press. Once the top menu has claimed it, a menu uncovered in the same frame is
  // refused by the frame test.
  if (m_backFrame == frame || navigationStack.empty() || !IsShownFor(menu, navigationStack.back())) return false;
  m_backFrame = frame;
  return true;
}
