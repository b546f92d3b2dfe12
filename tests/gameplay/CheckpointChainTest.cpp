/*
 * Runs a crate through a chain of three trigger checkpoints and watches which point is shown,
 * where the arrow aims and how far the controller has counted. The fixture builds the chain
 * inactive, so a test can still change the list before activating it. From then on, progress comes
 * from physics steps in which the crate overlaps a trigger. The arrow is also tested alone, with
 * targets set by hand.
 */
#include "gameplay/Checkpoint.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameplayFixture.h"

using namespace engine;
using skyfare::test::StepPhysics;
using skyfare::test::World;
using Vesk::Checkpoint;
using Vesk::CheckpointController;
using Vesk::LookAtTargetController;

namespace {

// Members are initialised in the order they are declared: MakeController creates objects in w,
// fills points and stores the address of arrow, so all three must stay above controller.
struct Chain : ::testing::Test {
  World w;
  std::vector<Checkpoint*> points;
  LookAtTargetController& arrow = w.Create("Arrow").AddComponent<LookAtTargetController>();
  CheckpointController& controller = MakeController();
  GameObject& crate = MakeCrate();

  CheckpointController& MakeController() {
    auto& go = w.Create("Chain");
    // Kept inactive so that the list and the arrow are in place before the controller starts.
    go.SetActive(false);
    auto& c = go.AddComponent<CheckpointController>();
    for (int i = 0; i < 3; ++i) {
      auto& p = w.Create("Checkpoint");
      // The points stand at x = 0, 50 and 100, far enough apart for the unit-sized crate to touch
      // one at a time.
      p.transform().SetPosition({static_cast<float>(i) * 50.0f, 0.0f, 40.0f});
      p.AddComponent<BoxCollider>().SetIsTrigger(true);
      points.push_back(&p.AddComponent<Checkpoint>());
      c.CheckpointsList.emplace_back(points.back());
    }
    c.Arrow = &arrow;
    return c;
  }
  GameObject& MakeCrate() {
    auto& go = w.Create("Crate");  // any collider counts, tag or not
    go.AddComponent<BoxCollider>();
    go.AddComponent<Rigidbody>().SetUseGravity(false);
    go.transform().SetPosition({0, 0, -200});
    return go;
  }
  // Moves the crate into the point for one physics step and out again for another, so that the
  // next call counts as a new entry.
  void Enter(int i) {
    crate.transform().SetPosition(points[static_cast<std::size_t>(i)]->transform().position());
    StepPhysics(w);
    crate.transform().SetPosition({0, 0, -200});
    StepPhysics(w);
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (auto* p : points) shown.push_back(p->gameObject().activeSelf());
    return shown;
  }
};

TEST_F(Chain, WalksInOrderShowingOnlyTheCurrentPointAndEndsWithTheArrowHidden) {
  controller.gameObject().SetActive(true);
  w.Step();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(arrow.Target.get(), &points[0]->transform());
  Enter(0);
  EXPECT_EQ(w.CountLogs("Activate"), 1);
  EXPECT_EQ(controller.CheckpointId, 1);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(arrow.Target.get(), &points[1]->transform());
  // The passed point no longer calls the controller, even when shown and entered again.
  points[0]->gameObject().SetActive(true);
  Enter(0);
  EXPECT_EQ(controller.CheckpointId, 1);
  points[0]->gameObject().SetActive(false);
  Enter(1);
  Enter(2);
  // An id equal to the number of points means the chain is finished; no point has index 3.
  EXPECT_EQ(controller.CheckpointId, 3);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(arrow.gameObject().activeSelf());
}

TEST_F(Chain, ArrowSnapsOrEasesTowardsItsTarget) {
  auto& target = w.Create("Target");
  target.transform().SetPosition({10, 0, 0});  // due +x of the arrow
  arrow.Target = &target.transform();
  arrow.smooth = false;
  w.Step();
  EXPECT_GT(Vector3::Dot(arrow.transform().forward(), Vector3::Right()), 0.9999f);
  // Eased: a frame of 1/64 s at damping 6 goes 6/64 of the way, then it settles.
  arrow.smooth = true;
  target.transform().SetPosition({0, 0, 10});
  w.Step();
  // Measured from the old heading, due +x: 90 x 6/64 is about 8.4 degrees after the single frame.
  const float turned = Quaternion::Angle(arrow.transform().rotation(), Quaternion::LookRotation(Vector3::Right()));
  EXPECT_NEAR(turned, 90.0f * 6.0f / 64.0f, 0.5f);
  w.StepSeconds(3.0f);
  EXPECT_GT(Vector3::Dot(arrow.transform().forward(), Vector3::Forward()), 0.9999f);
  // Without a target it keeps its rotation.
  arrow.Target = nullptr;
  const Quaternion kept = arrow.transform().rotation();
  w.Step();
  EXPECT_EQ(arrow.transform().rotation(), kept);
}

TEST_F(Chain, AnEmptyListStartsNothing) {
  controller.CheckpointsList.clear();
  controller.gameObject().SetActive(true);
  w.Step();
  EXPECT_EQ(controller.CurrentCheckpoint.get(), nullptr);
  // Only finishing a chain hides the arrow; a chain that never began leaves it shown.
  EXPECT_TRUE(arrow.gameObject().activeSelf());
}

}  // namespace
