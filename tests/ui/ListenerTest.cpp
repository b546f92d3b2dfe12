/*
 * Checks the order, removal and lifetime rules of UiEvent, which keeps persistent listeners from a
 * scene apart from those added at run time. Most tests have each listener push a number into a
 * local vector, so the vector's contents show who ran and in which order. The last two tests use a
 * World, since they destroy or copy real objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiEvent.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using namespace engine;
using skyfare::test::World;

namespace {

// The two kinds are added alternately, so the result can only come from running the persistent
// group first and keeping the order of addition within each group.
TEST(UiListeners, SceneBindingsRunFirstThenRunTimeOnesInOrder) {
  UiEvent<> e;
  std::vector<int> calls;
  e.AddListener([&] { calls.push_back(3); });
  e.AddPersistentListener([&] { calls.push_back(1); });
  e.AddListener([&] { calls.push_back(4); });
  e.AddPersistentListener([&] { calls.push_back(2); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

TEST(UiListeners, RemoveAllKeepsTheSceneBindings) {
  UiEvent<int> e;
  std::vector<int> calls;
  e.AddPersistentListener([&](int v) { calls.push_back(v); });
  e.AddListener([&](int v) { calls.push_back(-v); });
  e.RemoveAllListeners();
  e.Invoke(7);
  EXPECT_EQ(calls, std::vector<int>{7});
  EXPECT_EQ(e.ListenerCount(), 0u);
  EXPECT_EQ(e.PersistentListenerCount(), 1u);
}

// Copies of one Action count as the same listener. From a, b, a the last a goes, leaving 1, 2;
// removing the first would give 2, 1.
TEST(UiListeners, RemoveListenerTakesOutExactlyThatOne) {
  UiEvent<> e;
  std::vector<int> calls;
  Action a = [&] { calls.push_back(1); };
  Action b = [&] { calls.push_back(2); };
  e.AddListener(a);
  e.AddListener(b);
  e.AddListener(a);
  EXPECT_TRUE(e.RemoveListener(a));  // the most recent copy
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// The first call runs 1 and 3 although 3 has just been removed, and the listener added meanwhile
// waits; the second call runs just 2. The running listener goes on using its captures after
// removing itself, so its callable must outlive the removal.
TEST(UiListeners, ChangesMadeWhileRunningApplyFromTheNextInvocation) {
  UiEvent<> e;
  std::vector<int> calls;
  e.AddListener([&] {
    calls.push_back(1);
    e.RemoveAllListeners();
    e.AddListener([&] { calls.push_back(2); });
  });
  e.AddListener([&] { calls.push_back(3); });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 2}));
}

struct Counter : Behaviour {
  int hits = 0;
  void Hit() { ++hits; }
};

TEST(UiListeners, AListenerBoundToADestroyedObjectDoesNothing) {
  World w;
  auto& go = w.Create("Target");
  Counter& c = go.AddComponent<Counter>();
  UiEvent<> e;
  e.AddListener(Action::Bind(&c, &Counter::Hit));
  e.Invoke();
  EXPECT_EQ(c.hits, 1);
  // The reference c dangles from here on, so its count cannot be read again.
  Object::DestroyImmediate(go);
  e.Invoke();  // would touch freed memory if the guard failed (ASan)
}

// Both lambdas write to the same vector, so a run-time listener carried over to the copy would
// show up as "code".
TEST(UiListeners, ACopiedButtonKeepsOnlyTheSceneBindings) {
  World w;
  auto& canvas = skyfare::test::MakeCanvas();
  Button& original = skyfare::test::MakeButton("B", canvas.transform(), {640, 360});
  std::vector<std::string> calls;
  original.onClick.AddPersistentListener([&] { calls.push_back("scene"); });
  original.onClick.AddListener([&] { calls.push_back("code"); });
  GameObject& copy = Object::Instantiate(original.gameObject());
  copy.GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"scene"});
}

}  // namespace
