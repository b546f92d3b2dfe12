/*
 * Checks the engine's coroutines: when waits end, how sequences nest, and what stops them. A
 * sequence runs inside StartCoroutine up to its first wait, and from then on the scheduler resumes
 * it frame by frame as the test steps its World. The World's clock moves 1/64 s a step, a power of
 * two, so frame times add up without rounding and the tests can name the exact frame. Components
 * record their progress in fields, and RunningCount shows whether a stopped sequence has really
 * left the scheduler.
 */
#include <gtest/gtest.h>

#include <coroutine>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/EngineCore.h"
#include "core/Scheduler.h"
#include "support/World.h"

using engine::Coroutine;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using skyfare::test::World;

namespace {

struct Host : engine::Behaviour {
  std::vector<std::string> steps;

  Coroutine Waits(float seconds, bool realtime) {
    steps.push_back("begin");
    if (realtime) {
      co_await WaitForSecondsRealtime(seconds);
    } else {
      co_await WaitForSeconds(seconds);
    }
    steps.push_back("end");
  }
  Coroutine Inner(int id) {
    steps.push_back("inner" + std::to_string(id));
    co_await WaitForSeconds(0.1f);
    steps.push_back("inner-done" + std::to_string(id));
  }
  Coroutine Outer() {
    steps.push_back("outer");
    co_await Inner(1);
    steps.push_back("outer-after");
    co_await Inner(2);
    steps.push_back("outer-done");
  }
  Coroutine Starter(Host* other) {
    other->StartCoroutine(other->Waits(1.0f, false));
    // Records how far the other sequence had got when StartCoroutine returned: its last step, or
    // "other-not-started" if it had not run yet.
    steps.push_back(other->steps.empty() ? "other-not-started" : "other-" + other->steps.back());
    co_return;
  }
  // Finishes without suspending, so awaiting it gives the scheduler no turn.
  static Coroutine Nothing() { co_return; }
  Coroutine ManyNested(int count) {
    for (int i = 0; i < count; ++i) co_await Nothing();
    steps.push_back("chain-done");
  }
  Coroutine UntilFlag() {
    co_await engine::WaitUntil([this] { return flag; });
    steps.push_back("flag");
  }
  Coroutine FixedStepWait() {
    // Resumes inside a physics step, so the recorded frame number tells which frame held that
    // step.
    co_await engine::WaitForFixedUpdate{};
    steps.push_back("fixed@" + std::to_string(engine::Time::FrameCount()));
  }
  void Later() { steps.push_back("invoked"); }
  bool flag = false;
};

TEST(Sequences, WaitsOfNoLengthResumeOnTheNextFrameNotInsideTheCall) {
  // Zero, negative and not-a-number lengths, scaled and real: none may hang or run at once.
  const float lengths[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
  for (bool realtime : {false, true})
    for (float s : lengths) {
      SCOPED_TRACE(testing::Message() << s << (realtime ? " real" : " scaled"));
      World w;
      auto& h = w.Create().AddComponent<Host>();
      h.StartCoroutine(h.Waits(s, realtime));
      // StartCoroutine has returned, yet the code after the wait must not have run, not even for a
      // length of zero or less.
      EXPECT_EQ(h.steps, (std::vector<std::string>{"begin"}));
      w.Step();
      EXPECT_EQ(h.steps.back(), "end");
    }
}

// Writes through a pointer the caller owns, so the int must outlive the sequence.
Coroutine CountAfter(float seconds, bool realtime, int* ended) {
  if (realtime) {
    co_await WaitForSecondsRealtime(seconds);
  } else {
    co_await WaitForSeconds(seconds);
  }
  ++*ended;
}

TEST(Sequences, AWaitTooShortToMoveTheClockEndsOnItsNextTickNotAtOnce) {
  // 1e-30 s added to 1 s leaves 1 s: the wait may neither end in the frame it was made in nor
  // hang.
  for (bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "real" : "scaled");
    // A bare scheduler with no World, so the test sets the clocks itself and can resume twice at
    // chosen times.
    engine::Scheduler s;
    const double t = 1.0;
    // Must come before Start, since the wait made there is measured from these clocks.
    s.SetClocks(t, t, 1);
    int ended = 0;
    s.Start(CountAfter(1e-30f, realtime, &ended), nullptr);
    // The same time and frame as the start: the wait's computed end equals the current time here,
    // yet it must hold on until the next tick.
    s.ResumeFrame(t, t, 1);
    EXPECT_EQ(ended, 0);
    s.ResumeFrame(t + 1.0 / 64, t + 1.0 / 64, 2);
    EXPECT_EQ(ended, 1);
  }
}

// A sequence that stops itself and then waits, beside one that suspends on an awaiter of its
// own: the first one's wait must go with it, not be queued for the second (whose resume would
// then run the first one's freed frame).
struct StopsItself : engine::Behaviour {
  int foreignResumes = 0;
  Coroutine WaitAfterStopping() {
    // The sequence is removed while it is still running; its body goes on to the co_await below.
    StopAllCoroutines();
    co_await engine::NextFrame{};
  }
  Coroutine Foreign() {
    // Suspends without telling the scheduler, so nothing has a reason to resume it. A resume
    // counted below could come just from the other sequence's misplaced wait.
    co_await std::suspend_always{};
    ++foreignResumes;
  }
};

TEST(Sequences, AWaitMadeAfterStoppingItselfIsDroppedWithTheSequence) {
  World w;
  auto& s = w.Create().AddComponent<StopsItself>();
  // The handle is false because the sequence had already stopped itself when StartCoroutine
  // returned.
  EXPECT_FALSE(s.StartCoroutine(s.WaitAfterStopping()));
  EXPECT_TRUE(s.StartCoroutine(s.Foreign()));
  w.Step(2);
  EXPECT_EQ(s.foreignResumes, 0);
  // The one left is Foreign, which stays suspended until it is stopped.
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 1u);
  s.StopAllCoroutines();
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 0u);
}

TEST(Sequences, AnEndlessWaitNeverEndsAndStopsCleanly) {
  World w;
  auto& h = w.Create().AddComponent<Host>();
  h.StartCoroutine(h.Waits(std::numeric_limits<float>::infinity(), false));
  w.StepSeconds(20.0f);  // past the timer wheel's horizon twice
  EXPECT_EQ(h.steps.back(), "begin");
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 1u);
  h.StopAllCoroutines();
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 0u);
  // One more frame after the stop, to show that no leftover timer resumes the sequence.
  w.Step();
  EXPECT_EQ(h.steps.back(), "begin");
}

TEST(Sequences, ScaledWaitStandsStillAtTimeScaleZeroWhileRealtimeElapses) {
  World w;
  auto& scaled = w.Create("S").AddComponent<Host>();
  auto& real = w.Create("R").AddComponent<Host>();
  engine::Time::SetTimeScale(0.0f);
  scaled.StartCoroutine(scaled.Waits(0.5f, false));
  real.StartCoroutine(real.Waits(0.5f, true));
  w.StepSeconds(1.0f);
  EXPECT_EQ(scaled.steps.back(), "begin");
  EXPECT_EQ(real.steps.back(), "end");
  engine::Time::SetTimeScale(1.0f);
  // None of the first second counted for the scaled wait, so it still needs its whole 0.5 s.
  w.StepSeconds(0.5f);
  EXPECT_EQ(scaled.steps.back(), "end");
}

TEST(Sequences, ScaledWaitEndsWithinOneFrameOfItsLength) {
  World w;
  auto& h = w.Create().AddComponent<Host>();
  h.StartCoroutine(h.Waits(0.5f, false));
  w.Step(31);  // 31/64 s < 0.5 s
  EXPECT_EQ(h.steps.back(), "begin");
  w.Step(1);  // exactly 0.5 s
  EXPECT_EQ(h.steps.back(), "end");
}

TEST(Sequences, TimersOfManyLengthsEndInTheFrameTheirTimeIsReached) {
  World w;
  // Lengths across one wheel slot, several slots and past the wheel's 8 s horizon.
  const float lengths[] = {0.01f, 0.5f, 3.0f, 7.99f, 8.5f, 20.0f, 60.0f};
  std::vector<Host*> hosts;
  for (float s : lengths) {
    auto& h = w.Create().AddComponent<Host>();
    h.StartCoroutine(h.Waits(s, false));
    hosts.push_back(&h);
  }
  std::vector<double> endedAt(hosts.size(), -1.0);
  // 64 * 61 frames are 61 s, just past the longest wait of 60 s.
  for (int frame = 1; frame <= 64 * 61; ++frame) {
    w.Step();
    for (std::size_t i = 0; i < hosts.size(); ++i)
      if (endedAt[i] < 0 && hosts[i]->steps.back() == "end") endedAt[i] = w.engine().time().time;
  }
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    // A wait that did not end keeps its -1 and fails here.
    EXPECT_GE(endedAt[i], lengths[i]) << lengths[i];
    // A wait may overrun by less than one frame, plus a little slack for rounding: 7.99 s ends at
    // frame 512, which is 8.0 s.
    EXPECT_LT(endedAt[i], lengths[i] + 1.0 / 64 + 1e-6) << lengths[i];
  }
}

TEST(Sequences, DeactivatingTheOwnerEndsTheSequenceSilently) {
  World w;
  auto& h = w.Create().AddComponent<Host>();
  auto handle = h.StartCoroutine(h.Outer());
  EXPECT_TRUE(engine::detail::EngineCore::Current().scheduler().IsRunning(handle));
  h.gameObject().SetActive(false);
  EXPECT_FALSE(engine::detail::EngineCore::Current().scheduler().IsRunning(handle));
  h.gameObject().SetActive(true);
  // Making the owner active again does not revive the sequence: no step is added after "inner1".
  w.StepSeconds(1.0f);
  EXPECT_EQ(h.steps, (std::vector<std::string>{"outer", "inner1"}));
  // Inactive owners cannot start sequences.
  h.gameObject().SetActive(false);
  EXPECT_FALSE(h.StartCoroutine(h.Outer()));
  EXPECT_EQ(w.CountLogs("the object is inactive"), 1);
}

TEST(Sequences, NestedSequencesAreAwaitedAndStoppingTheRootStopsThem) {
  World w;
  auto& h = w.Create().AddComponent<Host>();
  h.StartCoroutine(h.Outer());
  // Each inner wait of 0.1 s takes 7 frames (7/64 = 0.109 s), so both fit in these 32 frames.
  w.StepSeconds(0.5f);
  EXPECT_EQ(h.steps, (std::vector<std::string>{"outer", "inner1", "inner-done1", "outer-after", "inner2",
                                               "inner-done2", "outer-done"}));
  h.steps.clear();
  auto handle = h.StartCoroutine(h.Outer());
  // The handle is the root's, while the sequence waiting at this point is Inner; stopping the root
  // has to take the nested one along.
  h.StopCoroutine(handle);
  w.StepSeconds(0.5f);
  EXPECT_EQ(h.steps, (std::vector<std::string>{"outer", "inner1"}));
}

TEST(Sequences, StartingFromAnotherRunsToTheFirstWaitBeforeReturning) {
  World w;
  auto& a = w.Create("A").AddComponent<Host>();
  auto& b = w.Create("B").AddComponent<Host>();
  a.StartCoroutine(a.Starter(&b));
  // B's sequence ran to its wait inside A's call, so A already sees its "begin".
  EXPECT_EQ(a.steps, (std::vector<std::string>{"other-begin"}));
}

TEST(Sequences, LongChainsOfNestedSequencesThatNeverWaitDoNotGrowTheStack) {
  World w;
  auto& h = w.Create().AddComponent<Host>();
  // None of the 200000 nested sequences suspends. If each return to the parent took another stack
  // frame, this would overflow the stack instead of failing a check.
  h.StartCoroutine(h.ManyNested(200000));
  EXPECT_EQ(h.steps.back(), "chain-done");
}

TEST(Sequences, ConditionsAreCheckedOnceAFrameAndPhysicsStepWaitsFollowTheStep) {
  World w;
  auto& h = w.Create().AddComponent<Host>();
  h.StartCoroutine(h.UntilFlag());
  w.Step(3);
  EXPECT_TRUE(h.steps.empty());
  h.flag = true;
  w.Step();
  EXPECT_EQ(h.steps.back(), "flag");
  // The first fixed step happens in frame 2 of the 1/64 s clock (0.03125 s >= 0.02 s).
  h.StartCoroutine(h.FixedStepWait());
  w.Step(1);  // frame 5 holds no fixed step: 5/64 s covers only three
  EXPECT_EQ(h.steps.back(), "flag");
  // Frame 6 reaches 6/64 = 0.09375 s and so passes 0.08 s, the time of the fourth fixed step.
  w.Step(1);
  EXPECT_EQ(h.steps.back(), "fixed@6");
}

TEST(Sequences, DelayedCallRunsAfterItsTimeAndIsDroppedWithItsComponent) {
  World w;
  auto& h = w.Create("H").AddComponent<Host>();
  h.Invoke(&Host::Later, 0.25f);
  // Unlike a sequence, which ends when its owner is made inactive, the delayed call still runs.
  h.gameObject().SetActive(false);  // delayed calls survive deactivation
  w.StepSeconds(0.3f);
  EXPECT_EQ(h.steps, (std::vector<std::string>{"invoked"}));

  auto& gone = w.Create("G").AddComponent<Host>();
  gone.Invoke(&Host::Later, 0.25f);
  engine::Object::Destroy(gone.gameObject());
  w.StepSeconds(0.5f);  // would run into freed memory if it were not dropped
  auto& cancelled = w.Create("C").AddComponent<Host>();
  cancelled.Invoke(&Host::Later, 0.1f);
  cancelled.CancelInvoke();
  w.StepSeconds(0.2f);
  EXPECT_TRUE(cancelled.steps.empty());
}

struct Fails : engine::Behaviour {
  Coroutine Go() {
    // Waits first, so the exception is thrown while the scheduler resumes the sequence and not
    // inside StartCoroutine.
    co_await engine::NextFrame{};
    throw std::runtime_error("sequence broke");
  }
};

TEST(Sequences, AnExceptionEndsTheSequenceWithOneLogLine) {
  World w;
  auto& f = w.Create("F").AddComponent<Fails>();
  auto handle = f.StartCoroutine(f.Go());
  w.Step(2);
  EXPECT_FALSE(engine::detail::EngineCore::Current().scheduler().IsRunning(handle));
  EXPECT_EQ(w.CountLogs("Exception in a sequence of Fails on 'F': sequence broke"), 1);
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 0u);
}

struct BadCondition : engine::Behaviour {
  bool after = false;
  Coroutine Go() {
    // Here the condition throws, not the sequence's own body; "after" staying false shows that the
    // body was not resumed.
    co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
    after = true;
  }
};

TEST(Sequences, AConditionThatThrowsEndsItsSequence) {
  World w;
  auto& b = w.Create("B").AddComponent<BadCondition>();
  b.StartCoroutine(b.Go());
  // Three frames, so a condition that was checked again after throwing would log more than the one
  // line expected.
  w.Step(3);
  EXPECT_FALSE(b.after);
  EXPECT_EQ(w.CountLogs("condition broke"), 1);
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 0u);
}

struct StartsInAwake : engine::Behaviour {
  int ticks = 0;
  void Awake() override { StartCoroutine(Tick()); }
  Coroutine Tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

TEST(Sequences, SequenceStartedFromAwakeEndsWithItsDestroyedOwner) {
  World w;
  auto& s = w.Create().AddComponent<StartsInAwake>();
  // Awake has run within AddComponent and started the sequence, which counted once before its
  // first wait. Three steps then make 1 + 3 = 4.
  EXPECT_EQ(s.ticks, 1);
  w.Step(3);
  EXPECT_EQ(s.ticks, 4);
  engine::Object::Destroy(s.gameObject());
  w.Step(3);
  EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 0u);
}

// Starts sequences from its OnDestroy, through the component and through the scheduler with
// itself as owner, as engine helpers do. The counter lives outside: a sequence that ran anyway
// would count instead of touching freed memory.
struct StartsInOnDestroy : engine::Behaviour {
  std::shared_ptr<int> runs = std::make_shared<int>(0);
  // Static and given its own share of the counter, so its frame holds no pointer to the dying
  // component.
  static Coroutine Count(std::shared_ptr<int> runs) {
    for (;;) {
      // Waits before counting, so a count of 0 means the sequence was not resumed even once.
      co_await engine::NextFrame{};
      ++*runs;
    }
  }
  void OnDestroy() override {
    StartCoroutine(Count(runs));
    engine::detail::EngineCore::Current().scheduler().Start(Count(runs), this);
  }
};

TEST(Sequences, SequencesStartedInOnDestroyAreStoppedWithTheComponent) {
  for (const bool wholeObject : {false, true}) {
    SCOPED_TRACE(wholeObject ? "the object destroyed" : "the component destroyed");
    World w;
    auto& s = w.Create("S").AddComponent<StartsInOnDestroy>();
    // Copied now, because s refers to a destroyed component after the steps below.
    const std::shared_ptr<int> runs = s.runs;
    if (wholeObject) {
      engine::Object::Destroy(s.gameObject());
    } else {
      engine::Object::Destroy(s);
    }
    w.Step(3);
    EXPECT_EQ(*runs, 0);
    EXPECT_EQ(engine::detail::EngineCore::Current().scheduler().RunningCount(), 0u);
  }
}

}  // namespace
