#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "menus/BaseMenu.h"
#include "menus/GameManager.h"
#include "menus/MenuManager.h"
#include "menus/ParticleManager.h"
#include "support/World.h"

namespace skyfare::test {

/// A headless world with two scenes: "Menus", built by `build` (a test sets it), and an empty
/// "Elsewhere" to leave it for. Helpers make menus, as scene objects or templates.
struct MenuFixture : ::testing::Test {
  using GameState = GameManager::GameState;

  World w;
  std::function<void()> build;
  MenuManager* manager = nullptr;

  MenuFixture() {
    w.engine().AddExtraScene("Menus", [this] {
      manager = nullptr;
      if (build) build();
    });
    w.engine().AddExtraScene("Elsewhere", [] {});
  }

  /// A menu on a scene object (or a template) named after its state.
  template <class M = BaseMenu>
  static M& Menu(GameState state, bool popup = false, bool asTemplate = false) {
    engine::GameObject& go =
        asTemplate ? engine::GameObject::CreateTemplate(ToString(state)) : engine::GameObject::Create(ToString(state));
    M& menu = go.AddComponent<M>();
    menu.state = state;
    menu.isPopup = popup;
    return menu;
  }

  /// The registry, made after the menus so that its creation step sees them.
  MenuManager& Registry(MenuManager::Mode mode, std::vector<BaseMenu*> menus) {
    manager = &engine::GameObject::Create("Registry").AddComponent<MenuManager>();
    manager->mode = mode;
    for (BaseMenu* m : menus) manager->menus.emplace_back(m);
    return *manager;
  }

  /// The effects the sample menus use, as scene objects: "Appreciation" (copied), "LevelCompleted".
  static ParticleManager& Particles() {
    ParticleManager& p = engine::GameObject::Create("Particles").AddComponent<ParticleManager>();
    engine::GameObject& appreciation = engine::GameObject::Create("Appreciation");
    appreciation.SetActive(false);
    engine::GameObject& completed = engine::GameObject::Create("LevelCompleted");
    completed.SetActive(false);
    p.Appreciation = &appreciation;
    p.LevelCompleted = &completed;
    return p;
  }

  void Load(const char* scene) { w.engine().LoadSceneNow(scene); }

  NavigationStack Stack() const { return MenuManager::Instance()->navigationStack; }
  static bool Active(GameState state) {
    engine::GameObject* go = engine::GameObject::Find(ToString(state));
    return go && go->activeInHierarchy();
  }
};

}  // namespace skyfare::test
