/*
 * Checks the script expectations that measure a scene: position, speed, height above ground, tilt
 * and whether a component is enabled. BuildRide lays out objects with known numbers, the fixture
 * loads it before each test, and the scripts run one frame before they measure. A wrong
 * measurement ends the run with exit code 1 and a message giving the value found, while a
 * malformed check is refused by Load with exit code 2. The last test ends a script from outside
 * while it is still waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/script/ScriptRunner.h"
#include "support/World.h"

using namespace engine;
using skyfare::test::World;
using Status = ScriptRunner::Status;

namespace {

// These have no behaviour of their own; the scripts only look them up by type name and read
// whether they are enabled.
struct Thruster : Behaviour {};
struct Wheel : Behaviour {};

// A body gliding at 5 m/s, 3 m over a ground box, tilted 30 degrees, with a collider hanging
// below it that a height check must look past.
void BuildRide() {
  auto& ground = GameObject::Create("Ground");
  // A box one unit high centred at -0.5 has its top at y = 0, so a height above the ground equals
  // the object's y.
  ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.transform().SetLocalScale({100.0f, 1.0f, 100.0f});
  ground.AddComponent<BoxCollider>();

  auto& body = GameObject::Create("Body");
  body.transform().SetPosition({0.0f, 3.0f, 0.0f});
  body.transform().SetEulerAngles({0.0f, 0.0f, 30.0f});
  body.AddComponent<BoxCollider>();
  auto& rb = body.AddComponent<Rigidbody>();
  // Without gravity the body keeps its height of 3 and its speed while the frames run.
  rb.SetUseGravity(false);
  // The length is 5, from 3 and 4 at right angles. One frame moves the body 5/64, about 0.08 m,
  // which stays inside the 0.1 m that the position check allows.
  rb.SetVelocity({3.0f, 0.0f, 4.0f});
  body.AddComponent<Thruster>().SetEnabled(false);
  auto& skid = GameObject::Create("Skid", &body.transform());
  // The offset turns with the body's 30 degrees: 1.5 times cos 30 is about 1.30, so the skid's
  // centre is at 3 - 1.30 = 1.70, the height a failed check reports for it.
  skid.transform().SetLocalPosition({0.0f, -1.5f, 0.0f});
  skid.transform().SetLocalScale({4.0f, 0.2f, 4.0f});
  skid.AddComponent<BoxCollider>();

  auto& parked = GameObject::Create("Parked");
  parked.AddComponent<Wheel>();
  // The wheel itself stays enabled; only its object is inactive, which is enough for a check to
  // count it as disabled.
  parked.SetActive(false);
  GameObject::Create("Marker").transform().SetPosition({5.0f, 0.0f, -2.0f});
}

struct ScriptState : ::testing::Test {
  World w;
  std::vector<std::string> reports;

  void SetUp() override {
    w.engine().AddExtraScene("Ride", BuildRide);
    w.engine().LoadSceneNow("Ride");
  }
  ScriptRunner::Options Quiet() {
    ScriptRunner::Options o;
    o.report = [this](std::string_view s) { reports.emplace_back(s); };
    return o;
  }
};

TEST_F(ScriptState, ChecksOfPositionSpeedHeightTiltAndComponentsHold) {
  ScriptRunner runner(w.engine(), Quiet());
  ASSERT_TRUE(runner.Load(R"(frames 1
expect position Marker 5 0 -2 within 0.001
expect position Body 0 3 0 within 0.1
expect speed Body 4.9..5.1
expect speed Skid 4.9..5.1      # a part of a body moves with it
expect height Body 2.9..3.1     # past its own skid, down to the ground
expect tilt Body below 31
expect disabled Body Thruster
expect enabled Body BoxCollider # components that cannot be switched off count as enabled
expect disabled Parked Wheel    # enabled, but on an inactive object
)"));
  EXPECT_EQ(runner.RunToEnd(), Status::Passed) << runner.message();
}

TEST_F(ScriptState, AFailedStateCheckSaysWhatItFound) {
  struct Row {
    const char* check;
    const char* expected;
  };
  // The limits lie just past or well away from the built values: a tilt of 30 against 29, a speed
  // of 5 against 0..1, a marker 1.5 m off against 0.5. The skid may be asked about itself and is
  // then measured from its own centre. A component that is missing gets another message than one
  // in the wrong state.
  const Row rows[] = {
      {"expect position Marker 5 1.5 -2 within 0.5", "expected within 0.5 m of (5, 1.5, -2), found (5, 0, -2), 1.50 m away"},
      {"expect speed Body 0..1", "expected speed 0..1 m/s, found 5.00 m/s"},
      {"expect speed Marker 0..1", "'Marker' has no Rigidbody to measure its speed"},
      {"expect height Body 0..1", "expected height 0..1 m above the ground, found 3.00 m above 'Ground'"},
      {"expect height Skid 0..1", "expected height 0..1 m above the ground, found 1.70 m above 'Ground'"},
      {"expect tilt Body below 29", "expected tilt below 29 degrees, found 30.00 degrees"},
      {"expect enabled Body Thruster", "expected Thruster enabled, found it disabled"},
      {"expect enabled Parked Wheel", "expected Wheel enabled, found it enabled on the inactive object 'Parked'"},
      {"expect disabled Body Rigidbody", "expected Rigidbody disabled, found it enabled"},
      {"expect enabled Body Rotor", "found no Rotor on 'Body' or under it"},
      {"expect tilt Ghost below 5", "found no object named \"Ghost\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check);
    // The body glides on with each frame, so every row starts again from the built position.
    w.engine().LoadSceneNow("Ride");
    ScriptRunner runner(w.engine(), Quiet());
    ASSERT_TRUE(runner.Load(std::string("frames 1\n") + row.check + "\n", "script"));
    EXPECT_EQ(runner.RunToEnd(), Status::Failed);
    EXPECT_EQ(runner.exitCode(), 1);
    EXPECT_EQ(runner.message(), std::string("script:2: ") + row.check + ": " + row.expected);
  }
}

TEST_F(ScriptState, NoGroundBelowIsAFailureNotAHeight) {
  w.engine().LoadSceneNow("Ride");
  // The skid's collider is still below the body but must not pass for ground. The range 0..100 is
  // wide enough that a made-up height such as 0 would wrongly pass.
  GameObject::Find("Ground")->SetActive(false);
  ScriptRunner runner(w.engine(), Quiet());
  ASSERT_TRUE(runner.Load("frames 1\nexpect height Body 0..100\n", "script"));
  EXPECT_EQ(runner.RunToEnd(), Status::Failed);
  EXPECT_NE(runner.message().find("no ground below 'Body'"), std::string::npos) << runner.message();
}

TEST_F(ScriptState, MalformedStateChecksAreRefusedWhenRead) {
  struct Row {
    const char* line;
    const char* error;
  };
  // Ranges need both ends, in rising order; a distance may not be negative and an angle must lie
  // within 0 to 180. A wrong shape is answered with the expected form, a wrong value by quoting
  // it.
  const Row rows[] = {
      {"expect position Body 0 3 within 1", "expected 'expect position NAME X Y Z within METRES'"},
      {"expect position Body 0 3 0 near 1", "expected 'expect position NAME X Y Z within METRES'"},
      {"expect position Body 0 x 0 within 1", "'x' is not a number"},
      {"expect position Body 0 3 0 within -1", "'-1' is not a distance"},
      {"expect speed Body 5", "'5' is not a range MIN..MAX"},
      {"expect speed Body 6..5", "'6..5' is not a range MIN..MAX"},
      {"expect height Body 1..", "'1..' is not a range MIN..MAX"},
      {"expect height Body", "expected 'expect height NAME MIN..MAX'"},
      {"expect tilt Body 25", "expected 'expect tilt NAME below DEGREES'"},
      {"expect tilt Body below 200", "'200' is not an angle from 0 to 180"},
      {"expect enabled Body", "expected 'expect enabled NAME COMPONENT'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ScriptRunner runner(w.engine(), Quiet());
    EXPECT_FALSE(runner.Load(row.line, "s"));
    EXPECT_EQ(runner.message(), std::string("s:1: ") + row.error);
    EXPECT_EQ(runner.exitCode(), 2);
  }
}

TEST_F(ScriptState, AnAbandonedScriptFailsAtTheLineItWasOn) {
  ScriptRunner runner(w.engine(), Quiet());
  ASSERT_TRUE(runner.Load("frames 1\nwait 10\nexpect tilt Body below 5\n", "s"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(runner.Advance(), Status::Running);
    w.Step();
  }
  runner.Abandon("the run stopped");
  EXPECT_EQ(runner.status(), Status::Failed);
  EXPECT_EQ(runner.exitCode(), 1);
  EXPECT_EQ(runner.message(), "s:2: wait 10: the run stopped");
  // Abandoning reports once, in the same form as a failed command, with the caller's reason at the
  // end.
  EXPECT_EQ(reports, std::vector<std::string>{runner.message()});
  runner.Abandon("again");  // an ended script keeps its result
  EXPECT_EQ(runner.message(), "s:2: wait 10: the run stopped");
}

}  // namespace
