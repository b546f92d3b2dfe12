#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "menus/GameManager.h"
#include "menus/NavigationManager.h"
#include "menus/Singleton.h"

class BaseMenu;

/// The menu framework's per-scene registry: one menu per game state and a navigation stack of
/// states. A full menu pushed hides the one below it; a popup is shown over it. Leaving the scene
/// parks the stack in the `GameManager`'s `NavigationManager` under the scene's name; a scene of
/// that name resumes it. Misuse (a state without a menu, popping the last entry, no "Root" for a
/// copy) throws a `std::logic_error` that says what was asked.
class MenuManager : public Singleton<MenuManager> {
 public:
  enum class Mode : std::int32_t {
    Prefabs = 0,  // menus are templates, copied under "Root" when shown and destroyed when hidden
    Objects = 1,  // menus are scene objects, activated and deactivated
  };
  using GameState = GameManager::GameState;

  MenuManager() = default;
  MenuManager(const MenuManager&) = default;

  /// Scene data: the menus of this scene (components on scene objects, or on templates).
  std::vector<engine::Ref<BaseMenu>> menus;
  Mode mode = Mode::Prefabs;
  std::unordered_map<GameState, engine::Ref<BaseMenu>> menuTable;
  NavigationStack navigationStack;
  /// Prefabs mode: the live copy shown for each state.
  std::unordered_map<GameState, engine::Ref<BaseMenu>> createdMenus;

  /// Enters `g`; throws before the stack changes when `g` has no menu.
  void PushMenu(GameState g);
  /// Leaves the top state; throws once the stack is empty (no menu is shown then).
  void PopMenu();
  /// Leaves states until `g` is on top; throws once the stack is empty when `g` was not on it.
  void PopMenuToState(GameState g);
  /// Throws when the stack is empty.
  GameState NavigationStackPeek() const;
  /// Empties the stack, unless a stack is parked for the current scene's name.
  void PurgeNavigationStack();

  void PopulateMenuHashTable();
  void InitializeNavigationStack();
  void HideAllMenus();
  /// The menu registered for `g`; absent when there is none.
  engine::Ref<BaseMenu> GetMenuForState(GameState g) const;
  void ShowMenu(BaseMenu& bm);
  void HideMenu(BaseMenu& bm);

  /// True for the one menu that may act on this frame's back-key press: the menu shown for the
  /// top of the stack, the first time it asks in the frame. A popup and the menu under it see
  /// the same press; only the top one acts, and a menu it opens does not act on it again.
  bool ClaimBackPress(const BaseMenu& menu);

  void Awake() override;
  /// Parks the stack; replaces the singleton's hook, so the quit guard never fires for this class.
  void OnDestroy() override;

 private:
  BaseMenu& MenuFor(GameState g) const;
  bool IsShownFor(const BaseMenu& menu, GameState g) const;
  void SetStackPeek(GameState g);

  std::uint64_t m_backFrame = 0;
};
