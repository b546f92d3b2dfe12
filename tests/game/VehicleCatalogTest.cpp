/*
 * Drives vehicles built from records and checks that the records, and the catalog file holding
 * them, are validated. The parameterised fixture builds a small city with one vehicle in it and
 * compares the measured hover height, speed and turn rate with the record. The plain tests then
 * cover the messages for bad fields and the fallback used when the file cannot be loaded.
 */
#include "game/vehicles/VehicleCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityPlan.h"
#include "gameplay/GameplayFixture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Fields without a parameter, such as price and flightSpeed, keep the record's defaults.
Vesk::VehicleRecord Vehicle(const char* name, const char* style, float topSpeed, float turnRate, float hover) {
  Vesk::VehicleRecord v;
  v.name = name;
  v.style = style;
  v.topSpeed = topSpeed;
  v.turnRate = turnRate;
  v.hoverHeight = hover;
  return v;
}

// Each vehicle on a long, straight city street, driven with the player's throttle and stick:
// what the record promises is what the rider gets.
class VehicleHandling : public ::testing::TestWithParam<Vesk::VehicleRecord> {
 protected:
  // The plan must be generated before the load, because the scene callback reads it while building
  // the city. The same callback sets bike, which stays null until LoadSceneNow has run.
  void SetUp() override {
    Vesk::CityLayout layout;
    layout.blocksX = 2;
    layout.blocksZ = 16;
    layout.riverRow = -1;
    plan = Vesk::CityPlan::Generate(layout);
    SceneManager::AddExtra("VehicleHandling", [this] {
      Vesk::BuildCity(plan);
      bike = &Vesk::BuildVehicle(GetParam(), {plan.StreetX(1), 0.1f, -plan.halfExtentZ() + 20.0f});
    });
    w.engine().LoadSceneNow("VehicleHandling");
  }
  // Takes the vehicle's origin as its underside and measures from the ground directly below, so
  // the result doesn't depend on the street's own height.
  float UndersideHeight() const {
    const Vector3 p = bike->transform().position();
    return p.y - plan.GroundHeight(p.x, p.z);
  }

  skyfare::test::World w;
  Vesk::CityPlan plan;
  GameObject* bike = nullptr;
};

TEST_P(VehicleHandling, HoversAtItsHeightReachesItsTopSpeedAndTurnsAtItsRate) {
  const Vesk::VehicleRecord& v = GetParam();
  // 150 steps of 0.02 s give the vehicle 3 s to settle at its hover height before it is measured.
  skyfare::test::StepPhysics(w, 150);
  EXPECT_NEAR(UndersideHeight(), v.hoverHeight, 0.12f);
  EXPECT_GT(bike->transform().up().y, 0.999f);

  w.input().SetAxis("Vertical", 1.0f);
  // Five seconds of full throttle: even the 28-a-second vehicle covers only about 140 units while
  // it gets up to speed.
  skyfare::test::StepPhysics(w, 250);
  const float speed = bike->GetComponent<Rigidbody>()->velocity().magnitude();
  EXPECT_NEAR(speed, v.topSpeed, v.topSpeed * 0.08f);

  // Full lock at a standstill: degrees turned in the second second, once the turn has built up.
  w.input().SetAxis("Vertical", 0.0f);
  // Three seconds without throttle let the vehicle lose its top speed before the turn is measured.
  skyfare::test::StepPhysics(w, 150);
  w.input().SetAxis("Horizontal", 1.0f);
  skyfare::test::StepPhysics(w, 50);
  const float before = bike->transform().eulerAngles().y;
  skyfare::test::StepPhysics(w, 50);
  float turned = bike->transform().eulerAngles().y - before;
  // The heading wraps at 360: going from 350 to 80 gives -270, and adding 360 restores the 90
  // degrees turned. One correction is enough, since the fastest rate here, 115 degrees in the
  // second measured, is far below a full turn.
  if (turned < 0.0f) turned += 360.0f;
  EXPECT_NEAR(turned, v.turnRate, v.turnRate * 0.15f);
  EXPECT_GT(bike->transform().up().y, 0.95f);
}

// The last argument turns each record's name into part of the test name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Catalog, VehicleHandling,
                         ::testing::Values(Vehicle("Tuned", "taxi", 20.0f, 90.0f, 1.35f),
                                           Vehicle("Fast", "sport", 28.0f, 115.0f, 1.2f),
                                           Vehicle("Slow", "cargo", 16.0f, 70.0f, 1.6f)),
                         [](const auto& info) { return info.param.name; });

// Each faulty row breaks one field and keeps the others valid, so the message can only come from
// that field. The last row is wholly valid and must give an empty string.
TEST(VehicleRecord, ProblemsNameTheFieldOutOfRange) {
  const struct {
    Vesk::VehicleRecord record;
    const char* problem;
  } cases[] = {
      {Vehicle("", "taxi", 20, 90, 1.35f), "name"},
      {Vehicle("A", "boat", 20, 90, 1.35f), "style"},
      {Vehicle("A", "taxi", 90, 90, 1.35f), "topSpeed"},
      {Vehicle("A", "taxi", 20, 5, 1.35f), "turnRate"},
      {Vehicle("A", "taxi", 20, 90, 4.0f), "hoverHeight"},
      {[] {
         auto v = Vehicle("A", "taxi", 20, 90, 1.35f);
         v.flightSpeed = 200.0f;
         return v;
       }(),
       "flightSpeed"},
      {Vehicle("A", "taxi", 20, 90, 1.35f), ""},
  };
  for (const auto& c : cases) {
    const std::string problem = c.record.Problem();
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

// The store and the levels read the same file; a broken one still leaves the cab every player owns.
TEST(VehicleCatalog, TheContentFileLoadsAndAnUnusableOneFallsBackToTheCabWithTheReason) {
  const Vesk::VehicleCatalog shipped = Vesk::LoadVehicleCatalog();
  // Stops the test here if the list is too short, since front() on an empty list is undefined.
  ASSERT_GE(shipped.vehicles.size(), 2u);
  EXPECT_EQ(shipped.vehicles.front().price, 0) << "the first vehicle is owned from the start";

  skyfare::test::TempDir dir;
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {nullptr, "cannot"},
      {"{\"vehicles\": [", "vehicles.json"},
      {"{\"vehicles\": []}", "the vehicle list is empty"},
      {"{\"vehicles\": [{\"name\": \"Cab\", \"topSpeed\": 300}]}", "vehicles[0]: topSpeed"},
  };
  // A new world for each row keeps the log counts to that row's own load.
  for (const Case& c : cases) {
    skyfare::test::World w;
    const std::string file = dir.File("vehicles.json");
    std::filesystem::remove(file);
    // A null json leaves the file missing, which is why the previous row's file is removed first.
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // catalog reads it.
    if (c.json) std::ofstream(file) << c.json;
    const Vesk::VehicleCatalog catalog = Vesk::LoadVehicleCatalog(file);
    ASSERT_EQ(catalog.vehicles.size(), 1u) << c.reason;
    EXPECT_EQ(catalog.vehicles[0].Problem(), "");
    EXPECT_EQ(catalog.vehicles[0].price, 0);
    EXPECT_EQ(w.CountLogs(c.reason), 1) << c.reason;
    EXPECT_EQ(w.CountLogs("using the built-in cab only"), 1) << c.reason;
  }
}

}  // namespace
