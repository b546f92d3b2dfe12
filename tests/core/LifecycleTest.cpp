/*
 * Checks the order and conditions under which the engine calls component callbacks, and how
 * disabling, deactivating, destroying and throwing change that. A test builds objects in its own
 * World, attaches components and advances frames with Step. Recorder components append entries
 * such as "R:Awake" to a Journal that is compared with the expected sequence, while small
 * Behaviour types cover spawning, self-destruction, exceptions and hook detection. Effects seen
 * outside Step, such as Awake or OnDisable, happen inside the call that causes them; Start and the
 * update callbacks need a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "support/Recorder.h"
#include "support/World.h"

using engine::GameObject;
using skyfare::test::Recorder;
using skyfare::test::World;
using Journal = std::vector<std::string>;

namespace {

TEST(Lifecycle, OrderOfCallbacksAsATable) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject& go = w.Create("A");
  // Filled in by the first row's action. The lambdas capture it by reference, so later rows see
  // the pointer only because the rows run in order.
  Recorder* r = nullptr;
  struct Row {
    const char* what;
    std::function<void()> act;
    Journal expected;
  };
  // 1/64 s frames: a fixed step of 0.02 s falls in the second frame, not the first.
  std::vector<Row> rows = {
      {"add to an active object", [&] { r = &go.AddComponent<Recorder>(&j); }, {"R:Awake", "R:OnEnable"}},
      {"first frame", [&] { w.Step(); }, {"R:Start", "R:Update", "R:LateUpdate"}},
      {"second frame", [&] { w.Step(); }, {"R:FixedUpdate", "R:Update", "R:LateUpdate"}},
      {"disable", [&] { r->SetEnabled(false); }, {"R:OnDisable"}},
      {"disabled frame", [&] { w.Step(); }, {}},
      {"enable", [&] { r->SetEnabled(true); }, {"R:OnEnable"}},
      {"deactivate object", [&] { go.SetActive(false); }, {"R:OnDisable"}},
      {"inactive frame", [&] { w.Step(); }, {}},
      {"activate object", [&] { go.SetActive(true); }, {"R:OnEnable"}},
      {"destroy is deferred", [&] { engine::Object::Destroy(go); }, {}},
      {"end of frame destroys",
       [&] { w.Step(); },
       {"R:Update", "R:LateUpdate", "R:OnDisable", "R:OnDestroy"}},
  };
  // The rows share one world and form a single sequence, so adding or moving a frame shifts the
  // fixed steps of later rows. The fifth frame ends at 5/64 = 0.078 s, short of the step at 0.08
  // s, which is why the last row expects no FixedUpdate.
  for (Row& row : rows) {
    j.clear();
    row.act();
    EXPECT_EQ(j, row.expected) << row.what;
  }
}

TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivatedAndChildrenCascade) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject& parent = w.Create("P");
  GameObject& child = w.Create("C", &parent.transform());
  parent.SetActive(false);
  // The child's recorder is added before the parent's, so the P-before-C order expected below
  // comes from the hierarchy and not from the order of adding.
  child.AddComponent<Recorder>(&j, "C");
  parent.AddComponent<Recorder>(&j, "P");
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));
  j.clear();
  child.SetActive(false);
  // The child is already off, so this adds only the parent's OnDisable and no second one for C.
  parent.SetActive(false);
  child.SetActive(true);  // still inactive in the hierarchy
  EXPECT_EQ(j, (Journal{"C:OnDisable", "P:OnDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
}

TEST(Lifecycle, ComponentAddedAtRunTimeStartsBeforeItsFirstUpdate) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  struct Spawner : engine::Behaviour {
    Journal* j = nullptr;
    void Update() override {
      // Awake and OnEnable run inside AddComponent, but the new component gets no LateUpdate in
      // this frame. Its Start comes in the next frame, ahead of even FixedUpdate.
      if (!done) gameObject().AddComponent<Recorder>(j, "N");
      done = true;
    }
    bool done = false;
  };
  w.Create("S").AddComponent<Spawner>().j = &j;
  w.Step();
  EXPECT_EQ(j, (Journal{"N:Awake", "N:OnEnable"}));
  j.clear();
  w.Step();
  EXPECT_EQ(j, (Journal{"N:Start", "N:FixedUpdate", "N:Update", "N:LateUpdate"}));
}

// A component disabled before its first frame waits in the start queue through any number of
// frames, and starts once, in the first frame after it is enabled again.
TEST(Lifecycle, ComponentDisabledBeforeItsFirstFrameStartsOnceWhenEnabled) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  GameObject& go = w.Create("A");
  Recorder& q = go.AddComponent<Recorder>(&j, "Q");
  q.SetEnabled(false);
  w.Step(5);
  // Counts over the whole journal, which this test does not clear, so a second Start at any later
  // point would raise the result to 2.
  auto starts = [&] { return std::count(j.begin(), j.end(), "Q:Start"); };
  EXPECT_EQ(starts(), 0);
  go.AddComponent<Recorder>(&j, "R");  // another start in the queue meanwhile
  w.Step();
  EXPECT_EQ(std::count(j.begin(), j.end(), "R:Start"), 1);
  q.SetEnabled(true);
  EXPECT_EQ(starts(), 0) << "Start waits for the frame";
  w.Step();
  EXPECT_EQ(starts(), 1);
  // Toggling after Start has run must not queue the component again.
  q.SetEnabled(false);
  q.SetEnabled(true);
  w.Step(3);
  EXPECT_EQ(starts(), 1);
}

// Destroy is deferred to the end of the frame, so the object is still alive for the second call.
struct SelfDestroyer : engine::Behaviour {
  int updates = 0;
  void Update() override {
    ++updates;
    Destroy(gameObject());
    Destroy(gameObject());  // twice is harmless
  }
};

TEST(Lifecycle, ComponentThatDestroysItsOwnObjectInUpdate) {
  World w;
  GameObject& go = w.Create("Doomed");
  w.Create("Child", &go.transform()).AddComponent<Recorder>();
  auto& c = go.AddComponent<SelfDestroyer>();
  // The Ref can still be tested after its target is destroyed, which the plain reference c does
  // not allow.
  engine::Ref<SelfDestroyer> ref(c);
  w.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine::GameObject::Find("Child"), nullptr);
  w.Step(3);
  EXPECT_EQ(w.engine().ObjectCount(), 0u);
}

struct Thrower : engine::Behaviour {
  void Update() override { throw std::runtime_error("boom"); }
};
struct Counter : engine::Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

// Throws something that is not a std::exception, after destroying its own object.
struct OddThrower : engine::Behaviour {
  void LateUpdate() override {
    // The component is gone once this returns, so nothing after it may touch a member. The log
    // therefore says "a destroyed component" instead of giving the type and object name.
    engine::Object::DestroyImmediate(gameObject());
    throw 42;
  }
};

TEST(Lifecycle, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  World w;
  w.Create("Bad").AddComponent<Thrower>();
  w.Create("Odd").AddComponent<OddThrower>();
  auto& ok = w.Create("Good").AddComponent<Counter>();
  w.Step(2);
  EXPECT_EQ(ok.updates, 2);
  // Thrower stays active after throwing and logs once in each of the two frames; OddThrower
  // destroys itself in the first, hence a single entry.
  EXPECT_EQ(w.CountLogs("error: Exception in Update of Thrower on 'Bad': boom"), 2);
  EXPECT_EQ(w.CountLogs("error: Exception in LateUpdate of a destroyed component: unknown exception"), 1);
}

struct UpdateOnly : engine::Behaviour {
  // Points to a counter outside the component, so that instantiated copies add to the same total.
  int* updates = nullptr;
  void Update() override { ++*updates; }
};
struct Quiet : engine::Behaviour {};

TEST(Lifecycle, OnlyHooksATypeOverridesAreCalledAndCopiesKeepThem) {
  static_assert(engine::detail::HookMask<Quiet>() == 0);
  static_assert(engine::detail::HookMask<UpdateOnly>() == engine::detail::kUpdateHook);
  static_assert(engine::detail::HookMask<Counter>() == engine::detail::kUpdateHook);
  int updates = 0;
  World w;
  GameObject& prefab = GameObject::CreateTemplate("P");
  prefab.AddComponent<UpdateOnly>().updates = &updates;
  prefab.AddComponent<Quiet>();
  engine::Object::Instantiate(prefab);
  engine::Object::Instantiate(prefab);
  w.Step(2);
  // Two copies times two frames makes 4; the template itself gets no Update, or the total would be
  // 6.
  EXPECT_EQ(updates, 4);
}

TEST(Lifecycle, QueriesFollowTheHierarchy) {
  World w;
  GameObject& root = w.Create("Root");
  GameObject& mid = w.Create("Mid", &root.transform());
  GameObject& leaf = w.Create("Leaf", &mid.transform());
  auto& rootCounter = root.AddComponent<Counter>();
  auto& midCounter = mid.AddComponent<Counter>();
  auto& leafCounter = leaf.AddComponent<Counter>();
  EXPECT_EQ(leaf.GetComponentInParent<Counter>(), &leafCounter);  // own object first
  // Setting the parent it already has must not list the leaf twice or lose it, as the query on the
  // root below confirms.
  leaf.transform().SetParent(&mid.transform());
  EXPECT_EQ(leaf.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentsInChildren<Counter>(),
            (std::vector<Counter*>{&rootCounter, &midCounter, &leafCounter}));
  mid.SetActive(false);
  // Deactivating Mid also hides Leaf, leaving only the root's counter unless inactive objects are
  // asked for with true.
  EXPECT_EQ(root.GetComponentsInChildren<Counter>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Counter>(true).size(), 3u);
  EXPECT_EQ(engine::FindObjectsOfType<Counter>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Counter>(true).size(), 3u);
  root.SetTag("Player");
  EXPECT_EQ(GameObject::FindWithTag("Player"), &root);
  EXPECT_THROW(root.SetLayer(32), std::out_of_range);
  // The root has one child, Mid at index 0, so index 1 is the first one out of range.
  EXPECT_THROW(root.transform().GetChild(1), std::out_of_range);
}

}  // namespace
