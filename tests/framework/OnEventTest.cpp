/*
 * Checks when the action lists of an OnEvent component fire as its object is loaded, switched off
 * and on, and destroyed. The lists are filled inside the scene build because the enable list
 * already runs during the load, while the start list waits for the first frame. A shared journal
 * records the order.
 */
#include "framework/OnEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/World.h"

using engine::GameObject;
using engine::SceneManager;
using skyfare::test::World;

namespace {

TEST(OnEvent, ListsRunInOrderAtEnableStartAndDisable) {
  World w;
  std::vector<std::string> journal;
  auto note = [&journal](const char* text) {
    return engine::Action([&journal, text] { journal.emplace_back(text); });
  };
  // Filled by the scene data before the object comes to life, as a scene build does.
  SceneManager::AddToBuild("Menu", [&] {
    auto& e = GameObject::Create("Events").AddComponent<Vesk::OnEvent>();
    e.onEnable += note("enable-1");
    e.onEnable += note("enable-2");
    e.start += note("start");
    e.onDisable += note("disable");
  });
  w.engine().LoadFirstScene();
  EXPECT_EQ(journal, (std::vector<std::string>{"enable-1", "enable-2"}));
  w.Step();
  EXPECT_EQ(journal.back(), "start");

  GameObject& go = *GameObject::Find("Events");
  // Switching off and on repeats the disable and enable lists, but start has already run and stays
  // at one call.
  go.SetActive(false);
  go.SetActive(true);
  w.Step();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"enable-1", "enable-2", "start", "disable", "enable-1", "enable-2"}));

  engine::Object::Destroy(go);
  w.Step();
  EXPECT_EQ(journal.back(), "disable");  // disabled before it is destroyed
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "start"), 1);
}

}  // namespace
