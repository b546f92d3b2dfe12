/*
 * Checks the registry that groups repeating callbacks by interval, with one scheduler sequence
 * serving each group. Adding the first member of an interval starts the sequence, and removing the
 * last member or stopping the group ends it. The tests compare the scheduler's count and a journal
 * of calls after stepping simulated time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EngineCore.h"
#include "framework/CoroutineHandler.h"
#include "support/World.h"

using engine::Action;
using engine::GameObject;
using skyfare::test::World;
using Vesk::CoroutineHandler;

namespace {

int Running() { return static_cast<int>(engine::detail::EngineCore::Current().scheduler().RunningCount()); }

TEST(PerIntervalRegistry, CreatesTheRunnerAndFiresAfterAPhysicsStepAndTheInterval) {
  World w;
  ASSERT_EQ(GameObject::Find("CoroutineHandler"), nullptr);
  std::vector<std::string> journal;
  // Kept in a variable because removal looks for an equal action, and the same one has to be
  // passed again later.
  Action a = [&journal] { journal.emplace_back("a"); };
  Action b = [&journal] { journal.emplace_back("b"); };
  CoroutineHandler::DoUpdate(a, 0.25f);
  EXPECT_NE(GameObject::Find("CoroutineHandler"), nullptr);
  CoroutineHandler::DoUpdate(b, 0.25f);
  CoroutineHandler::DoUpdate(a, 0.5f);
  EXPECT_EQ(Running(), 2);  // one sequence per interval

  // First firing: the next physics step (frame 2 at 1/64 s frames), then 0.25 s more.
  w.Step(17);
  EXPECT_TRUE(journal.empty());
  // The physics step falls in frame 2 and 0.25 s takes 16 more frames, so the first firing comes
  // in frame 18.
  w.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
  w.StepSeconds(1.0f);
  EXPECT_EQ(journal.size(), 2u + 2 * 3 + 1 * 2);  // 0.25 s group three more times, 0.5 s group twice
}

TEST(PerIntervalRegistry, RemoveTakesTheLatestEqualMembershipAndTheLastMemberStopsTheGroup) {
  World w;
  std::vector<std::string> journal;
  Action a = [&journal] { journal.emplace_back("a"); };
  Action b = [&journal] { journal.emplace_back("b"); };
  CoroutineHandler::DoUpdate(a, 0.1f);
  CoroutineHandler::DoUpdate(b, 0.1f);
  CoroutineHandler::DoUpdate(a, 0.1f);
  CoroutineHandler::RemoveUpdate(a, 0.1f);              // the second "a" goes, the first keeps its place
  // A separately built action does not equal a member, even though both take no arguments.
  CoroutineHandler::RemoveUpdate(Action([] {}), 0.1f);  // not a member: nothing changes
  CoroutineHandler::RemoveUpdate(a, 7.0f);              // no such group: ignored
  w.StepSeconds(0.15f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

  CoroutineHandler::RemoveUpdate(a, 0.1f);
  CoroutineHandler::RemoveUpdate(b, 0.1f);
  EXPECT_EQ(Running(), 0);
  journal.clear();
  w.StepSeconds(1.0f);
  EXPECT_TRUE(journal.empty());

  CoroutineHandler::DoUpdate(b, 0.1f);  // a fresh group
  EXPECT_EQ(Running(), 1);
  w.StepSeconds(0.15f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
}

TEST(PerIntervalRegistry, StopUpdateForgetsTheGroupWithAllItsMembers) {
  World w;
  int calls = 0;
  CoroutineHandler::DoUpdate([&calls] { ++calls; }, 0.1f);
  CoroutineHandler::DoUpdate([&calls] { ++calls; }, 0.1f);
  CoroutineHandler::StopUpdate(0.1f);
  CoroutineHandler::StopUpdate(0.3f);  // no such group
  EXPECT_EQ(Running(), 0);
  // Adding 10 makes leftovers visible: if the two stopped members had come back with the group,
  // the total would be 12.
  CoroutineHandler::DoUpdate([&calls] { calls += 10; }, 0.1f);
  w.StepSeconds(0.15f);
  EXPECT_EQ(calls, 10);

  // NaN compares unequal even to itself, so it could not be looked up as an interval again; the
  // request is answered with a log entry.
  CoroutineHandler::DoUpdate([&calls] { ++calls; }, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(w.CountLogs("not NaN"), 1);
}

}  // namespace
