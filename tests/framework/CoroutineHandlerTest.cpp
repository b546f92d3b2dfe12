/*
 * Drives delayed, conditional, stepwise and repeating callbacks through simulated frames and
 * checks when they fire, on which clock, and what ends them. Callbacks write to a journal or a
 * counter, and a test compares that record after stepping the World by frames or seconds. A
 * sequence runs either on the persistent runner or on a scene object, and that choice decides
 * whether it outlives a scene load. The time scale is global state that some tests set to 0 before
 * they schedule anything.
 */
#include "core/EngineCore.h"
#include "framework/CoroutineHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/CoroutineCondition.h"
#include "framework/CoroutineDelay.h"
#include "framework/CoroutineStatic.h"
#include "framework/TimeCounter.h"
#include "support/World.h"

using engine::Action;
using engine::Func;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using engine::Time;
using skyfare::test::World;
using Vesk::CoroutineHandler;

namespace {

// Records its own name when called. The journal pointer starts out null, so a test has to set it
// before anything can call Hit.
struct Host : engine::Behaviour {
  std::vector<std::string>* journal = nullptr;
  void Hit() { journal->push_back(name); }
};

// A scene object whose callbacks the runner would call after the scene is gone.
struct LevelOwner : engine::Behaviour {
  // Static, so the count can still be read after the scene load has destroyed the owner. It also
  // outlives a test, which is why the test resets it first.
  static inline int completions = 0;
  std::unique_ptr<Vesk::TimeCounter> timer;
  void Awake() override {
    // Bind ties the callback to this object, which lets the timer drop the call once the object is
    // gone.
    timer = std::make_unique<Vesk::TimeCounter>(Action::Bind(this, &LevelOwner::Complete), 3.0f, 0, false);
  }
  void Complete() { ++completions; }
};

// The action keeps a reference to the journal, so the journal has to outlive a call that is still
// waiting; the text is moved into the action.
Action Note(std::vector<std::string>& journal, std::string text) {
  return [&journal, text = std::move(text)] { journal.push_back(text); };
}

engine::Coroutine NoteLater(std::vector<std::string>* journal) {
  co_await engine::WaitForSeconds(0.5f);
  journal->push_back("ran");
}

// Takes the scheduler's total, without filtering by host, so an expected count has to include
// sequences started by timers as well.
int RunnerSequences() { return static_cast<int>(engine::detail::EngineCore::Current().scheduler().RunningCount()); }

TEST(DeferredActions, ZeroSecondsCallsOnTheNextFrameNotInsideTheCall) {
  World w;
  auto& host = w.Create("Host").AddComponent<Host>();
  std::vector<std::string> journal;
  // Zero and negative delays behave alike: the call waits for the next frame. The three then run
  // in the order they were scheduled, whatever their host or clock.
  CoroutineHandler::AfterWait(Note(journal, "runner"), 0.0f, false);
  Vesk::CoroutineStatic::AfterWait(host, Note(journal, "obj"), 0.0f, true);
  CoroutineHandler::AfterWait(Note(journal, "negative"), -1.0f, false);
  EXPECT_TRUE(journal.empty());
  w.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"runner", "obj", "negative"}));
}

TEST(DeferredActions, ScaledDelayStandsStillAtTimeScaleZeroWhileARealDelayElapses) {
  World w;
  std::vector<std::string> journal;
  Time::SetTimeScale(0.0f);
  CoroutineHandler::AfterWait(Note(journal, "scaled"), 0.5f, false);
  CoroutineHandler::AfterWait(Note(journal, "real"), 0.5f, true);
  w.StepSeconds(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"real"}));
  // No scaled time has passed so far, so the scaled call still needs its full 0.5 s from here.
  Time::SetTimeScale(1.0f);
  w.StepSeconds(0.5f);
  EXPECT_EQ(journal, (std::vector<std::string>{"real", "scaled"}));
}

TEST(DeferredActions, RunnerSequencesSurviveALoadWhileSequencesOnASceneObjectEnd) {
  World w;
  SceneManager::AddToBuild("Menu", [] {});
  SceneManager::AddToBuild("GamePlay", [] {});
  w.engine().LoadFirstScene();
  auto& host = w.Create("Host").AddComponent<Host>();
  std::vector<std::string> journal;
  CoroutineHandler::AfterWait(Note(journal, "runner"), 1.0f, false);
  // Hosted on an object of the Menu scene, so this sequence ends together with that object when
  // GamePlay replaces the scene.
  CoroutineHandler::AfterWait(host, Note(journal, "host"), 1.0f, false);
  SceneManager::LoadScene("GamePlay");
  // Stepping 1.5 s goes past the 1 s delay, so the host's call would be in the journal if its
  // sequence had survived.
  w.StepSeconds(1.5f);
  EXPECT_EQ(journal, (std::vector<std::string>{"runner"}));
}

TEST(DeferredActions, CallbacksIntoObjectsOfAnUnloadedSceneAreSkipped) {
  World w;
  std::vector<std::string> journal;
  SceneManager::AddToBuild("GamePlay", [] {
    GameObject::Create("Level").AddComponent<LevelOwner>();
    GameObject::Create("Target").AddComponent<Host>();
  });
  SceneManager::AddToBuild("Menu", [] {});
  w.engine().LoadFirstScene();
  auto* target = GameObject::Find("Target")->GetComponent<Host>();
  target->journal = &journal;
  auto* level = GameObject::Find("Level")->GetComponent<LevelOwner>();
  LevelOwner::completions = 0;

  // Leaving the level with its timer still counting and calls still waiting on the runner.
  level->timer->Start(true);
  CoroutineHandler::AfterWait(Action::Bind(target, &Host::Hit), 2.0f, false);
  CoroutineHandler::AfterWait(Action::Owned(*target, [target] { target->Hit(); }), 2.0f, true);
  // This condition never becomes true, so the wait can end only because the condition's owner is
  // destroyed.
  CoroutineHandler::AfterWait(Action([] {}), Func<bool>::Owned(*target, [] { return false; }));
  const int before = RunnerSequences();
  // The running timer accounts for one sequence and the three waits for the others.
  EXPECT_EQ(before, 4);
  // One second is short of both the 2 s delays and the 3 s timer, so everything is still pending
  // when the scene changes. The 4 s after the load then pass all of those due times.
  w.StepSeconds(1.0f);
  SceneManager::LoadScene("Menu");
  w.StepSeconds(4.0f);

  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(LevelOwner::completions, 0);
  // Nothing is left waiting forever: the count and the dead condition ended too.
  EXPECT_EQ(RunnerSequences(), 0);
}

TEST(DeferredActions, StepListRunsInOrderEachStepOnItsOwnClock) {
  World w;
  std::vector<std::string> journal;
  bool open = false;
  Time::SetTimeScale(0.0f);
  // A step starts its own wait when the one before it has finished. The real delay ends despite
  // the zero time scale, the condition then holds the list until the flag is set, and the last
  // delay needs scaled time to move.
  CoroutineHandler::AfterWait(
      false,
      {std::make_shared<Vesk::CoroutineDelay>(Note(journal, "real"), 0.25f, true),
       std::make_shared<Vesk::CoroutineCondition>(Note(journal, "condition"), [&open] { return open; }),
       std::make_shared<Vesk::CoroutineDelay>(Note(journal, "scaled"), 0.25f, false)});
  w.StepSeconds(0.5f);
  EXPECT_EQ(journal, (std::vector<std::string>{"real"}));
  open = true;
  w.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"real", "condition"}));
  w.StepSeconds(1.0f);
  EXPECT_EQ(journal.size(), 2u);  // scaled time stands still
  Time::SetTimeScale(1.0f);
  w.StepSeconds(0.3f);
  EXPECT_EQ(journal, (std::vector<std::string>{"real", "condition", "scaled"}));

  EXPECT_FALSE(CoroutineHandler::AfterWait(true, {}));  // an empty list ends at once
}

TEST(DeferredActions, ConditionAfterWaitCallsOnceTheConditionHolds) {
  World w;
  auto& host = w.Create("Host").AddComponent<Host>();
  int calls = 0;
  bool ready = false;
  Vesk::CoroutineStatic::AfterWait(
      host, [&calls] { ++calls; }, [&ready] { return ready; });
  w.Step(5);
  EXPECT_EQ(calls, 0);
  ready = true;
  w.Step();
  EXPECT_EQ(calls, 1);
  w.Step(5);
  EXPECT_EQ(calls, 1);
}

TEST(DeferredActions, WaitLoopRepeatsAfterEachPhysicsStepUntilTheConditionHolds) {
  World w;
  int calls = 0;
  // The condition is tested before the first call, so a loop whose condition already holds ends
  // without calling.
  CoroutineHandler::WaitLoop([&calls] { ++calls; }, [] { return true; }, 0.0f, false);
  w.Step(10);
  EXPECT_EQ(calls, 0);  // already true: nothing is called

  // Exactly 0 seconds: once per physics step (0.02 s), at once after the step.
  int fixed = 0;
  // One second offers about 50 physics steps, but the loop stops as soon as the fifth call makes
  // its condition true.
  CoroutineHandler::WaitLoop([&fixed] { ++fixed; }, [&fixed] { return fixed >= 5; }, 0.0f, false);
  w.StepSeconds(1.0f);
  EXPECT_EQ(fixed, 5);

  // A delay per pass: after the physics step, 0.25 s more; 1 s gives 3 passes.
  int slow = 0;
  auto handle = CoroutineHandler::WaitLoop([&slow] { ++slow; }, [] { return false; }, 0.25f, false);
  w.StepSeconds(1.0f);
  // A pass takes 0.25 s plus the wait for a physics step, so a fourth pass would end later than 1
  // s.
  EXPECT_EQ(slow, 3);
  CoroutineHandler::StopStaticCoroutine(handle);
  w.StepSeconds(1.0f);
  EXPECT_EQ(slow, 3);
}

TEST(DeferredActions, StoppingThroughTheRunner) {
  World w;
  std::vector<std::string> journal;
  auto a = CoroutineHandler::AfterWait(Note(journal, "a"), 0.5f, false);
  CoroutineHandler::AfterWait(Note(journal, "b"), 0.5f, false);
  CoroutineHandler::StopStaticCoroutine(a);
  w.StepSeconds(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b"}));

  CoroutineHandler::AfterWait(Note(journal, "c"), 0.5f, false);
  CoroutineHandler::DoUpdate(Note(journal, "group"), 0.1f);
  CoroutineHandler::StopAll();
  // StopAll ends both the pending wait and the sequence that serves the 0.1 s group, but it leaves
  // the group's member registered.
  EXPECT_EQ(RunnerSequences(), 0);
  w.StepSeconds(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
  // The group's sequence was stopped; joining it again starts a new one.
  CoroutineHandler::DoUpdate(Note(journal, "again"), 0.1f);
  // A pass needs a physics step plus 0.1 s, so 0.2 s holds one pass and not two. The older member
  // fires first because it kept its place in the group.
  w.StepSeconds(0.2f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "group", "again"}));
}

TEST(DeferredActions, StartCoroutineOnARejectedRunnerRunsOnTheRegisteredOne) {
  World w;
  CoroutineHandler& registered = CoroutineHandler::Instance();
  auto& rejected = w.Create("Second").AddComponent<CoroutineHandler>();
  std::vector<std::string> journal;
  // The sequence waits 0.5 s, far longer than the rejected runner exists, so it can finish only if
  // the call was handed to the registered runner.
  auto handle = rejected.Start_Coroutine(NoteLater(&journal));
  EXPECT_TRUE(handle);
  w.StepSeconds(1.0f);  // the rejected runner is gone after the first frame
  EXPECT_EQ(journal, (std::vector<std::string>{"ran"}));
  EXPECT_EQ(&CoroutineHandler::Instance(), &registered);
}

}  // namespace
