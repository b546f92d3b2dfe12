/*
 * Tests the Animator's states, transitions and parameters by stepping a test world frame by frame.
 * The Passenger fixture builds a three-state machine that records each state it enters, and the
 * plain tests build their own. Parameter changes are followed by a step, since transitions are
 * taken during a frame.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/World.h"

using namespace engine;
using skyfare::test::World;
using Mode = Animator::Mode;
using Type = Animator::ParameterType;

namespace {

// A waiting passenger: idles until the taxi arrives, waves for a second, then walks.
struct Passenger : ::testing::Test {
  World w;
  std::vector<std::string> entered;
  Animator* anim = nullptr;

  void SetUp() override {
    anim = &w.Create("Passenger").AddComponent<Animator>();
    anim->AddParameter("TaxiBikeReached", Type::Bool);
    // The callback keeps a copy of the pointer `s`, which stays valid after the loop because it
    // points to a string literal.
    for (const char* s : {"Idle", "Wave", "Walk"}) anim->AddState(s, [this, s] { entered.push_back(s); });
    anim->AddTransition({"Idle", "Wave", {{"TaxiBikeReached", Mode::If}}});
    // With an empty condition list, the exit time of one second is all that holds this transition
    // back.
    anim->AddTransition({"Wave", "Walk", {}, 1.0f});
  }
};

TEST_F(Passenger, IdlesThenWavesThenWalksOnceTheTaxiArrives) {
  EXPECT_EQ(anim->currentState(), "");  // nothing before the first frame
  w.Step(30);
  EXPECT_EQ(entered, std::vector<std::string>{"Idle"});
  anim->SetBool("TaxiBikeReached", true);
  EXPECT_TRUE(anim->GetBool("TaxiBikeReached"));
  w.Step();
  EXPECT_EQ(anim->currentState(), "Wave");
  // A frame lasts 1/64 s, so after 63 more frames the wave is one frame short of its exit time and
  // the next step completes it.
  w.Step(63);
  EXPECT_EQ(anim->currentState(), "Wave");  // 63/64 s
  w.Step();
  EXPECT_EQ(anim->currentState(), "Walk");
  w.Step(10);
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Wave", "Walk"}));
}

TEST_F(Passenger, ExitTimesStandStillWhileTheGameIsPaused) {
  w.Step();
  anim->SetBool("TaxiBikeReached", true);
  w.Step();
  Time::SetTimeScale(0.0f);
  // At normal speed 200 frames would be 200/64 = 3.125 s, well past the one-second exit time.
  w.Step(200);
  EXPECT_EQ(anim->currentState(), "Wave");
}

TEST_F(Passenger, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
  w.Step();
  for (int i = 0; i < 5; ++i) {
    anim->SetBool("TaxiReached", true);
    // The name is right but the type is wrong. Had the value been accepted as true, the next step
    // would lead to Wave.
    anim->SetFloat("TaxiBikeReached", 1.0f);
  }
  w.Step();
  EXPECT_EQ(anim->currentState(), "Idle");
  // Five rounds of the same mistake must leave one line for each kind of warning.
  EXPECT_EQ(w.CountLogs("no parameter 'TaxiReached'"), 1);
  EXPECT_EQ(w.CountLogs("'TaxiBikeReached' is a bool, not a float"), 1);
}

TEST(Animator, TriggersFireOneTransitionAndAreConsumed) {
  World w;
  Animator& a = w.Create("A").AddComponent<Animator>();
  a.AddParameter("Jump", Type::Trigger);
  a.AddParameter("Speed", Type::Float);
  a.AddParameter("Lane", Type::Int);
  a.AddState("Ground");
  a.AddState("Air");
  a.AddState("Run");
  a.AddState("Left");
  a.AddTransition({"Ground", "Air", {{"Jump", Mode::If}}});
  a.AddTransition({"Air", "Ground", {}, 0.0f});  // back on the next frame
  a.AddTransition({"Ground", "Run", {{"Speed", Mode::Greater, 2.0f}}});
  a.AddTransition({Animator::kAnyState, "Left", {{"Lane", Mode::Equals, -1.0f}}});
  w.Step();
  a.SetTrigger("Jump");
  w.Step();
  EXPECT_EQ(a.currentState(), "Air");
  w.Step();
  EXPECT_EQ(a.currentState(), "Ground");
  // The odd number of frames matters: with the trigger still set, the state would go Air, Ground,
  // Air and the check below would fail.
  w.Step(3);
  EXPECT_EQ(a.currentState(), "Ground");  // the trigger was used up
  a.SetFloat("Speed", 2.0f);
  w.Step();
  EXPECT_EQ(a.currentState(), "Ground");  // not above the threshold
  a.SetFloat("Speed", 2.5f);
  w.Step();
  EXPECT_EQ(a.currentState(), "Run");
  a.SetInteger("Lane", -1);
  w.Step();
  EXPECT_EQ(a.currentState(), "Left");
  w.Step(3);
  EXPECT_EQ(a.currentState(), "Left");  // "Any" does not re-enter the state it leads to
  // Play takes effect at once, so the state is checked without a step in between.
  a.Play("Ground");
  EXPECT_EQ(a.currentState(), "Ground");
  a.Play("Nowhere");
  EXPECT_EQ(w.CountLogs("no state 'Nowhere'"), 1);
}

TEST(Animator, ACopyKeepsItsStatesAndParameters) {
  World w;
  auto& original = w.Create("P");
  Animator& a = original.AddComponent<Animator>();
  a.AddParameter("Go", Type::Bool);
  a.AddState("Idle");
  a.AddState("Walk");
  a.AddTransition({"Idle", "Walk", {{"Go", Mode::If}}});
  // Copied before the first frame, so the copy has to enter Idle by itself from the states it was
  // given.
  GameObject& copy = Object::Instantiate(original);
  w.Step();
  Animator& b = *copy.GetComponent<Animator>();
  b.SetBool("Go", true);
  w.Step();
  EXPECT_EQ(b.currentState(), "Walk");
  // Only the copy's "Go" was set; the original staying in Idle shows that the two do not share
  // parameter values.
  EXPECT_EQ(a.currentState(), "Idle");
}

}  // namespace
