/*
 * Checks the city and level files that the game ships with, then feeds broken files to the loading
 * code and checks what it reports. Levels are placed on one shared plan, GameCity, because their
 * stops are given as a block and a side of it. The two kinds of file fail differently: a faulty
 * levels file throws an error that says where the fault is, while a faulty layout file is logged
 * and replaced by the built-in layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/serial/JsonReader.h"
#include "game/autopilot/Autopilot.h"
#include "game/city/CityLayout.h"
#include "game/city/CityPlan.h"
#include "game/levels/CityLevels.h"
#include "support/LogCapture.h"

namespace {

using Vesk::CityLevels;
using Vesk::CityPlan;

// Built on the first call and kept for the whole run; const because the tests share it. When that
// first call falls inside a LogCapture, messages from reading the layout are captured as well.
const CityPlan& GameCity() {
  static const CityPlan plan = CityPlan::Generate(Vesk::LoadCityLayout());
  return plan;
}

// Height counts too, so a point on the street is far from one on the roof above it.
float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude(); }

TEST(CityContent, TheGameLevelsLoadAsFifteenPlayableLevels) {
  skyfare::test::LogCapture log;
  const auto levels = Vesk::LoadCityLevels(GameCity());
  EXPECT_EQ(log.Joined(), "") << "the shipped layout file reads without complaint";
  ASSERT_EQ(levels.size(), 15u);
  float firstLength = 0.0f;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto& level = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    ASSERT_FALSE(level.checkPoints.empty());
    ASSERT_GE(level.route.size(), 2u);
    // The level is won at its last checkpoint, which stands beside the last drop-off.
    EXPECT_LT(Distance(level.checkPoints.back().position, level.route.back().position), 4.0f);
    // Stops come in pairs of pick-up and drop-off with one checkpoint for each pair: six stops
    // make three checkpoints.
    EXPECT_EQ(level.checkPoints.size(), level.route.size() / 2);
    // Adds up straight lines from stop to stop, not road distance, which is enough to compare
    // levels with each other.
    float length = Distance(level.startPoint, level.route.front().position);
    for (std::size_t p = 1; p < level.route.size(); ++p) length += Distance(level.route[p - 1].position, level.route[p].position);
    if (i == 0) firstLength = length;
    // The ride starts down the street, the way of the first stop.
    const float yaw = level.startYaw * 3.14159265f / 180.0f;
    // Yaw is measured from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
    const engine::Vector3 facing{std::sin(yaw), 0.0f, std::cos(yaw)};
    const engine::Vector3 toStop = level.route.front().position - level.startPoint;
    // A dot product of zero or more puts the first stop at most 90 degrees off the nose, so the
    // player does not start with it behind them.
    EXPECT_GE(facing.x * toStop.x + facing.z * toStop.z, 0.0f) << "yaw " << level.startYaw;
    // Every waiting passenger stands on the pavement near their stop, not in the road.
    for (const auto& point : level.route)
      for (const auto& at : point.passengers) EXPECT_LT(Distance(at, point.position), 4.0f);
    if (i == 14) {
      EXPECT_GT(length, firstLength * 3.0f) << "the last level is a much longer ride than the first";
    }
  }
}

// Roof stops are reached only by air: none while the tutorial levels teach the streets, then
// more of them as the levels rise, and every flight to or from one has a line that can be flown
// over the roofs below the flight model's ceiling.
TEST(CityContent, RoofStopsRiseThroughTheLevelsAndTheirFlightsCanBeFlown) {
  const auto levels = Vesk::LoadCityLevels(GameCity());
  ASSERT_EQ(levels.size(), 15u);
  // Height alone decides what counts as a roof here.
  auto onRoof = [](engine::Vector3 p) { return p.y > 3.0f; };
  int previous = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const auto& route = levels[i].route;
    int roofs = 0;
    // The start is the first end point, so the leg to the first stop is checked as well.
    engine::Vector3 from = levels[i].startPoint;
    for (std::size_t p = 0; p < route.size(); ++p) {
      const engine::Vector3 to = route[p].position;
      if (onRoof(to)) ++roofs;
      // A leg is flown if either end is on a roof. Street, roof, street adds one roof but two
      // flights to check.
      if (onRoof(from) || onRoof(to)) {
        const float line = Vesk::Autopilot::HighestUnder(GameCity(), from, to);
        // The flight needs its clearance above the highest thing on the line, and that sum has to
        // fit under the ceiling.
        EXPECT_LE(line + Vesk::Autopilot::kClearance, Vesk::Autopilot::kCeiling)
            << "the flight to route[" << p << "] passes over " << line << " m";
      }
      from = to;
    }
    if (i < 3) {
      EXPECT_EQ(roofs, 0);
    } else {
      // After a level with 2 roofs the next needs 2 or more; the 1 makes level 4 the first that
      // must have any.
      EXPECT_GE(roofs, std::max(previous, 1));
    }
    previous = roofs;
  }
  EXPECT_GE(previous, 4) << "the last level lands on a roof at every other stop";
}

// One good level in the file's own words; each case spoils one thing of it.
constexpr const char* kGoodLevel = R"({"objective": "Go", "timeLimit": 60,
  "start": {"blockX": 8, "blockZ": 1, "side": "west"},
  "route": [{"blockX": 8, "blockZ": 3, "side": "west", "passengers": 2}, {"blockX": 8, "blockZ": 5, "side": "east"}]})";

// Takes one level object or several joined by commas, which is how the wrong count case gets two.
std::string File(const std::string& level) { return std::string(R"({"levels": [)") + level + "]}"; }

// Swaps the first match only. A missing match fails the test, since the case would otherwise run
// on the unspoilt level, and the text is returned as it is because replace at npos throws.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct BadLevel {
  const char* what;
  std::string file;
  const char* message;  // a part of the error that names where and what
};

// Faults in the JSON's shape are expected under a zero-based name, levels[0]; values that parse
// but do not fit are expected under a one-based name, level 1. Route entries count from zero, so
// route[1] is the drop-off.
TEST(CityContent, AFaultyLevelsFileNamesFileLevelAndField) {
  const std::string good = kGoodLevel;
  const BadLevel cases[] = {
      {"missing field", File(Replace(good, R"("timeLimit": 60,)", "")), R"(levels[0]: missing required member "timeLimit")"},
      {"wrong type", File(Replace(good, R"("timeLimit": 60)", R"("timeLimit": "soon")")), "levels[0].timeLimit"},
      {"no route", File(R"({"objective": "Go", "timeLimit": 60, "start": {"blockX": 8, "blockZ": 1, "side": "west"}})"),
       R"(levels[0]: missing required member "route")"},
      {"empty route", File(R"({"objective": "Go", "timeLimit": 60, "start": {"blockX": 8, "blockZ": 1, "side": "west"}, "route": []})"),
       "level 1: route"},
      {"odd stops", File(Replace(good, R"(, {"blockX": 8, "blockZ": 5, "side": "east"})", "")), "level 1: route"},
      {"stop off the grid", File(Replace(good, R"("blockZ": 5)", R"("blockZ": 40)")), "level 1: route[1]"},
      {"unknown side", File(Replace(good, R"("side": "east")", R"("side": "up")")), "level 1: route[1].side"},
      {"side facing the river", File(Replace(good, R"("blockZ": 5, "side": "east")", R"("blockZ": 7, "side": "north")")),
       "level 1: route[1].side"},
      {"nobody waiting", File(Replace(good, R"(, "passengers": 2)", "")), "level 1: route[0].passengers"},
      {"time limit out of range", File(Replace(good, R"("timeLimit": 60)", R"("timeLimit": 0)")), "level 1: timeLimit"},
      {"roof without a pad", File(Replace(good, R"("blockZ": 5, "side": "east")", R"("blockZ": 5, "side": "roof")")),
       "level 1: route[1].side: block (8, 5) has no landing pad"},
      {"start on a roof", File(Replace(good, R"("blockZ": 1, "side": "west")", R"("blockZ": 1, "side": "roof")")),
       "level 1: start.side"},
      {"wrong level count", File(good + "," + good), "levels: expected 1 levels, found 2"},
      {"not JSON", "{\"levels\": [", "levels.json"},
  };
  for (const BadLevel& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Parsing and placing both sit in the try, as the table has faults for each. The final 1 is
      // the number of levels expected.
      CityLevels(engine::JsonReader::FromString<Vesk::CityLevelsFile>(c.file, "levels.json"), GameCity(), "levels.json", 1);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("levels.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
  // A stop on a pad stands on the car park's roof, its checkpoint counting a bike come down there.
  {
    const auto roof = CityLevels(engine::JsonReader::FromString<Vesk::CityLevelsFile>(
                                     File(Replace(good, R"("blockX": 8, "blockZ": 5, "side": "east")",
                                                  R"("blockX": 10, "blockZ": 3, "side": "roof")")),
                                     "levels.json"),
                                 GameCity(), "levels.json", 1);
    const engine::Vector3 pad = roof[0].route[1].position;
    EXPECT_NEAR(pad.y, GameCity().GroundHeight(pad.x, pad.z), 0.01f);
    EXPECT_GT(pad.y, 6.0f);
    // The pad is over 6 m up, so a checkpoint left near street level below it would be more than 4
    // m away and fail.
    EXPECT_LT(Distance(roof[0].checkPoints[0].position, pad), 4.0f);
  }
  // The good level itself loads, with its two riders queued at the pick-up.
  const auto levels = CityLevels(engine::JsonReader::FromString<Vesk::CityLevelsFile>(File(good), "levels.json"), GameCity(),
                                 "levels.json", 1);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].route[0].passengers.size(), 2u);
  EXPECT_EQ(levels[0].secsRequireToCompleteLevel, 60);
}

// One fault drops the whole file: blocksX is back at its default and no district is kept,
// whichever entry was wrong.
TEST(CityContent, AnUnusableLayoutFileFallsBackToTheBuiltInCity) {
  const std::string path = testing::TempDir() + "/layout.json";
  const struct {
    const char* what;
    const char* text;
    const char* message;
  } cases[] = {
      {"not JSON", "{ seed: 3", "layout.json"},
      {"district off the grid", R"({"districts": [{"name": "Far", "style": "park", "minX": 2, "minZ": 2, "maxX": 90, "maxZ": 3}]})",
       "districts[0] (Far)"},
      {"tiny blocks", R"({"blockSize": 4})", "blockSize"},
      {"pad off the grid", R"({"pads": [{"blockX": 3, "blockZ": 40, "height": 20}]})", "pads[0] is not a block"},
      {"pad out of reach", R"({"pads": [{"blockX": 3, "blockZ": 4, "height": 500}]})", "pads[0].height"},
      {"pad without its height", R"({"pads": [{"blockX": 3, "blockZ": 4}]})", "height"},
      {"pad twice", R"({"pads": [{"blockX": 3, "blockZ": 4, "height": 20}, {"blockX": 3, "blockZ": 4, "height": 30}]})",
       "pads[1] repeats pads[0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the loader reads it.
    std::ofstream(path) << c.text;
    // A fresh capture for each row, so a message from an earlier row cannot satisfy this one.
    skyfare::test::LogCapture log;
    const Vesk::CityLayout layout = Vesk::LoadCityLayout(path);
    EXPECT_EQ(layout.blocksX, Vesk::CityLayout{}.blocksX);
    EXPECT_TRUE(layout.districts.empty());
    EXPECT_NE(log.Joined().find(c.message), std::string::npos) << log.Joined();
    EXPECT_NE(log.Joined().find("using the built-in layout"), std::string::npos);
  }
  // Removed so that the last load meets a path with no file.
  std::remove(path.c_str());
  skyfare::test::LogCapture log;
  Vesk::LoadCityLayout(path);
  EXPECT_NE(log.Joined().find("layout.json"), std::string::npos) << "a missing file is named too";
}

}  // namespace
