/*
 * Runs LevelRecordErrors over a table: each row damages a playable record in its own way, and the
 * returned messages must equal the expected list in wording, number and order. Rows with an empty
 * list show what is still accepted.
 */
#include "gameplay/LevelRecord.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Vesk::LevelRecord;

namespace {

// The damage functions index checkPoints[0] and route[0].passengers[0] unchecked, so this record
// must keep at least those entries.
LevelRecord Playable() {
  LevelRecord r;
  r.objective = "ride";
  r.secsRequireToCompleteLevel = 90;
  r.checkPoints = {{{0, 0, 10}, 0}};
  r.route = {{{0, 0, 5}, {{1, 0, 5}}}, {{0, 0, 10}, {}}};
  return r;
}

TEST(LevelRecord, EachFaultIsNamedWithFileLevelAndField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the NaN is handed in as an
    // argument.
    void (*damage)(LevelRecord&, float);
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"playable", [](LevelRecord&, float) {}, {}},
      {"no checkpoints", [](LevelRecord& r, float) { r.checkPoints.clear(); },
       {"levels.json: level 3: checkPoints: a level needs at least one checkpoint"}},
      {"no time", [](LevelRecord& r, float) { r.secsRequireToCompleteLevel = 0; },
       {"levels.json: level 3: secsRequireToCompleteLevel: the time limit must be at least 1 second, found 0"}},
      {"bad positions",
       [](LevelRecord& r, float bad) {
         // Three faults in one record show that checking goes on after the first and reports start
         // point, checkpoints, then route.
         r.startPoint.x = bad;
         r.checkPoints[0].yaw = bad;
         r.route[0].passengers[0].z = bad;
       },
       {"levels.json: level 3: startPoint: not a finite position",
        "levels.json: level 3: checkPoints[0]: not a finite position and yaw",
        "levels.json: level 3: route[0].passengers[0]: not a finite position"}},
      // A route is optional: a level may be checkpoints only.
      {"no route", [](LevelRecord& r, float) { r.route.clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelRecord r = Playable();
    c.damage(r, nan);
    EXPECT_EQ(Vesk::LevelRecordErrors(r, "levels.json", 3), c.errors);
  }
}

}  // namespace
