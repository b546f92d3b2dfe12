/*
 * Pins down how events call their handlers and what code that polls input sees in each frame. The
 * delegate cases subscribe lambdas and methods bound to a component, then read counters or a call
 * log after Invoke. The input cases script keys, axes and clicks on the World's input and read
 * them back through the static Input calls, nearly always after a Step, so an expectation belongs
 * to one particular frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Delegate.h"
#include "support/World.h"

using engine::Action;
using engine::Event;
using engine::KeyCode;
using skyfare::test::World;

namespace {

// Other gives the equality check a second method on the same target. Its 100 would stand out in
// hits if it were called in place of Hit.
struct Listener : engine::Behaviour {
  int hits = 0;
  void Hit() { ++hits; }
  void Other() { hits += 100; }
};

TEST(Delegates, IdentityRemovalOrderAndDestroyedTargets) {
  World w;
  auto& l = w.Create().AddComponent<Listener>();
  std::vector<int> order;
  Event<> e;
  Action first = [&] { order.push_back(1); };
  Action second = [&] { order.push_back(2); };
  e.Add(first);
  e.Add(second);
  e.Add(first);
  e.Add(Action::Bind(&l, &Listener::Hit));
  e.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(l.hits, 1);

  EXPECT_TRUE(Action::Bind(&l, &Listener::Hit) == Action::Bind(&l, &Listener::Hit));
  EXPECT_FALSE(Action::Bind(&l, &Listener::Hit) == Action::Bind(&l, &Listener::Other));
  EXPECT_FALSE(first == Action([&] { order.push_back(1); }));  // another lambda is another handler
  Action copy = first;
  EXPECT_TRUE(copy == first);

  // Remove takes the most recently added equal one.
  order.clear();
  EXPECT_TRUE(e.Remove(first));
  // A newly built Bind can remove the old one because bindings compare by target and method.
  e.Remove(Action::Bind(&l, &Listener::Hit));
  e.Invoke();
  // The list was first, second, first, Hit. Without the last first and Hit it runs 1, 2; dropping
  // the oldest first instead would give 2, 1.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(e.Remove(Action([] {})));

  // A handler bound to a destroyed component is skipped, not called into freed memory.
  e.Add(Action::Bind(&l, &Listener::Hit));
  engine::Object::Destroy(l.gameObject());
  // The frame lets Destroy take effect. From here on l must not be read, so only the order list is
  // checked.
  w.Step();
  order.clear();
  e.Invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  e.Clear();
  EXPECT_TRUE(e.Empty());
}

TEST(Delegates, HandlersAddedDuringInvokeWaitForTheNextOne) {
  Event<int> e;
  int calls = 0;
  e.Add([&](int) {
    ++calls;
    e.Add([&](int) { ++calls; });
  });
  e.Invoke(1);
  EXPECT_EQ(calls, 1);
  e.Invoke(1);
  // The first Invoke made one call and added a handler. The second runs both, 1 + 2 = 3, and adds
  // another that waits in turn.
  EXPECT_EQ(calls, 3);
}

TEST(Delegates, AThrowingHandlerIsLoggedAndTheRestStillRun) {
  World w;
  Event<> e;
  int after = 0;
  e.Add([] { throw std::runtime_error("handler broke"); });
  e.Add([&] { ++after; });
  e.Invoke();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(w.CountLogs("Exception in an event handler: handler broke"), 1);
}

TEST(InputTest, KeysDownHeldUpAndAxes) {
  World w;
  w.input().Press(KeyCode::K);
  w.Step();
  EXPECT_TRUE(engine::Input::GetKeyDown(KeyCode::K));
  EXPECT_TRUE(engine::Input::GetKey(KeyCode::K));
  // Press lasts one frame, so the key comes up without a Release; Hold keeps it down until it is
  // let go.
  w.Step();
  EXPECT_FALSE(engine::Input::GetKey(KeyCode::K));
  EXPECT_TRUE(engine::Input::GetKeyUp(KeyCode::K));

  w.input().Hold(KeyCode::RightArrow);
  w.Step();
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Horizontal"), 1.0f);
  w.input().Release(KeyCode::RightArrow);
  w.input().SetAxis("Vertical", -0.5f);
  w.Step();
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Vertical"), -0.5f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("NoSuchAxis"), 0.0f);
  w.input().Hold(KeyCode::Escape);
  w.Step();
  EXPECT_TRUE(engine::Input::BackPressed());
  w.engine().input().ReleaseAll();
  // ReleaseAll works at once: there is no Step before this read.
  EXPECT_FALSE(engine::Input::GetKey(KeyCode::Escape));

  EXPECT_EQ(engine::ParseKeyCode("space"), KeyCode::Space);
  EXPECT_EQ(engine::ParseKeyCode("F12"), KeyCode::F12);
  EXPECT_EQ(engine::ParseKeyCode("1"), KeyCode::Alpha1);
  EXPECT_FALSE(engine::ParseKeyCode("NotAKey").has_value());
}

// The device the player drove with last: what shows the touch pads or hides them.
TEST(InputTest, LastKindFollowsTheDeviceAndATouchWinsASharedFrame) {
  using engine::InputKind;
  World w;
  w.Step();
  EXPECT_EQ(engine::Input::LastKind(), InputKind::None);
  struct Row {
    const char* what;
    bool key;
    bool axis;
    bool click;
    InputKind kind;
  };
  // The rows share one World and their order matters: a "nothing" row expects the kind left by the
  // row before it.
  const Row rows[] = {
      {"a key", true, false, false, InputKind::KeysOrPad},
      {"nothing keeps it", false, false, false, InputKind::KeysOrPad},
      {"a click", false, false, true, InputKind::Touch},
      {"nothing keeps it", false, false, false, InputKind::Touch},
      {"a stick", false, true, false, InputKind::KeysOrPad},
      {"a key and a touch", true, false, true, InputKind::Touch},
  };
  for (const Row& r : rows) {
    if (r.key) w.input().Press(KeyCode::W);
    if (r.axis) w.input().SetAxis("Horizontal", 0.5f);
    if (r.click) w.input().Click({10.0f, 10.0f});
    w.Step();
    EXPECT_EQ(engine::Input::LastKind(), r.kind) << r.what;
    w.input().SetAxis("Horizontal", 0.0f);
    w.Step(2);  // the click lets go
  }
}

}  // namespace
