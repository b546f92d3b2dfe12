/*
 * Checks the TarnTools helpers for activation, positions, angles, colours, collections and cloning
 * against results worked out by hand. Most tests build a few objects in the fixture's world, call
 * one helper and compare either its return value or the changed transforms. Two pieces of state
 * reach beyond a single call: the global random generator, which is reseeded after each test, and
 * the journal into which recorder components write their enable and disable events. The
 * out-of-range Axis values in the tables pin down the fallback branch of the axis helpers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "support/Recorder.h"
#include "support/World.h"
#include "tools/TarnTools.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Vesk::Axis;
using Vesk::TarnTools;
using Vesk::TransfromObj;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TarnToolsSpatialTest : public ::testing::Test {
 protected:
  // The generator is global, so a seed set in one test would otherwise decide the draws of
  // whichever test runs next.
  void TearDown() override { engine::Random::InitState(engine::Random::kDefaultSeed); }

  // The position is a world position even when a parent is given: under a parent at x = 100, a
  // point placed at x = 1 has local x = -99.
  Transform& At(Vector3 position, Transform* parent = nullptr) {
    Transform& t = world.Create("Point", parent).transform();
    t.SetPosition(position);
    return t;
  }

  std::vector<std::string> journal;  // outlives the world, whose teardown still disables components
  skyfare::test::World world;
};

TEST_F(TarnToolsSpatialTest, ActivationShortcutsDeactivateBeforeActivating) {
  GameObject& a = world.Create("A");
  GameObject& b = world.Create("B");
  a.AddComponent<skyfare::test::Recorder>(&journal, "a");
  b.AddComponent<skyfare::test::Recorder>(&journal, "b");
  // B has to start inactive for its activation to raise an event, and clearing the journal
  // afterwards drops the events caused by the setup itself.
  b.SetActive(false);
  journal.clear();

  TarnTools::SetActiveOther(a, b);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:OnDisable", "b:OnEnable"}));
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());

  // The same object twice ends active: off, then on.
  TarnTools::SetActiveOther(b, b);
  EXPECT_TRUE(b.activeSelf());

  TarnTools::SetActiveFalse(b);
  EXPECT_FALSE(b.activeSelf());
  TarnTools::SetActiveTrue(a);
  EXPECT_TRUE(a.activeSelf());
}

TEST_F(TarnToolsSpatialTest, AxisCoordinatesTakeEveryOtherValueAsZ) {
  struct Case {
    Axis axis;
    Vector3 replaced;  // (1, 2, 3) with the named coordinate set to 9
    Vector3 kept;      // (7, 8, 9) keeping the named coordinate of (1, 2, 3)
  };
  const Case cases[] = {
      {Axis::x, {9, 2, 3}, {1, 8, 9}},
      {Axis::y, {1, 9, 3}, {7, 2, 9}},
      {Axis::z, {1, 2, 9}, {7, 8, 3}},
      {static_cast<Axis>(5), {1, 2, 9}, {7, 8, 3}},
      {static_cast<Axis>(-1), {1, 2, 9}, {7, 8, 3}},
  };
  // The offset of 100 separates world from local coordinates: writing 9 to the local x would put
  // the point at world x = 109 and fail the comparison.
  Transform& parent = At({100, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.axis));
    EXPECT_EQ(TarnTools::SetVector3Axis({1, 2, 3}, 9, c.axis), c.replaced);

    // World coordinates, also under a moved parent.
    Transform& t = At({1, 2, 3}, &parent);
    TarnTools::SetPosition(t, 9, c.axis);
    EXPECT_EQ(t.position(), c.replaced);

    // The scalar overload above has already moved the point, so it is put back before the overload
    // that keeps one coordinate and takes the other two from the vector.
    t.SetPosition({1, 2, 3});
    TarnTools::SetPosition(t, Vector3{7, 8, 9}, c.axis);
    EXPECT_EQ(t.position(), c.kept);
  }

  Transform& from = At({4, 5, 6}, &parent);
  Transform& to = At({0, 0, 0});
  // Copies the world position: `from` has local x = -96 under its parent, yet `to` must end at x =
  // 4.
  TarnTools::SetPosition(to, from);
  EXPECT_EQ(to.position(), Vector3(4, 5, 6));
}

TEST_F(TarnToolsSpatialTest, RandomPointInCircleAddsTwoDrawsAcrossTheAxis) {
  struct Case {
    Axis axis;
    int first, second, untouched;  // coordinate indices receiving r1, r2 and nothing
  };
  const Case cases[] = {
      {Axis::x, 1, 2, 0}, {Axis::y, 0, 2, 1}, {Axis::z, 0, 1, 2}, {static_cast<Axis>(3), 0, 1, 2}};
  const Vector3 origin{10, -20, 30};
  const float radius = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.axis));
    // Seeding twice with the same value replays the sequence. The first pass records the two
    // draws, the second lets the helper consume the same ones, so the test also fixes their order:
    // r1 goes to the lower-numbered coordinate, r2 to the higher.
    engine::Random::InitState(123);
    const float r1 = engine::Random::Range(0.0f, radius);
    const float r2 = engine::Random::Range(0.0f, radius);
    engine::Random::InitState(123);
    const Vector3 p = TarnTools::RandomPointInCircle(origin, radius, c.axis);
    EXPECT_EQ(p[c.first], origin[c.first] + r1);
    EXPECT_EQ(p[c.second], origin[c.second] + r2);
    EXPECT_EQ(p[c.untouched], origin[c.untouched]);
  }

  // Both offsets are non-negative: the point lies in the square at the origin's corner.
  for (int i = 0; i < 500; ++i) {
    const Vector3 p = TarnTools::RandomPointInCircle(origin, radius, Axis::y);
    ASSERT_GE(p.x, origin.x);
    ASSERT_LE(p.x, origin.x + radius);
    ASSERT_GE(p.z, origin.z);
    ASSERT_LE(p.z, origin.z + radius);
  }
}

TEST_F(TarnToolsSpatialTest, NearestPointPicksTheLowestIndexOnTies) {
  Transform& me = At({0, 0, 0});
  // Makes one object per point, in the order given, so that an expected index can be read straight
  // off the argument list.
  auto list = [&](std::initializer_list<Vector3> points) {
    std::vector<Ref<GameObject>> out;
    for (Vector3 p : points) out.emplace_back(&At(p).gameObject());
    return out;
  };

  // The points at indices 1 and 2 are both 2 away, and the earlier one wins.
  EXPECT_EQ(TarnTools::MiniDistanceFormlist(me, list({{5, 0, 0}, {0, 2, 0}, {0, 0, -2}, {7, 0, 0}})), 1);
  EXPECT_EQ(TarnTools::MiniDistanceFormlist(me, list({{1, 0, 0}, {3, 0, 0}})), 0);
  EXPECT_EQ(TarnTools::MiniDistanceFormlist(me, list({{3, 0, 0}})), 0);
  const auto points = list({{9, 0, 0}, {4, 4, 4}, {0, 0, 1}});
  EXPECT_EQ(TarnTools::MiniDistanceFormlist(me, points), 2);
  // Finding the nearest point must leave the caller's list at its full length.
  EXPECT_EQ(points.size(), 3u);

  // An empty list has no index to return, so it is an error and not a value such as -1.
  EXPECT_THROW(TarnTools::MiniDistanceFormlist(me, {}), std::out_of_range);
}

TEST_F(TarnToolsSpatialTest, DistanceSortSortsTheSameListInPlace) {
  Transform& me = At({1, 1, 1});
  std::vector<Ref<Transform>> points;
  for (Vector3 p :
       {Vector3{1, 1, 9}, Vector3{1, 2, 1}, Vector3{-3, 1, 1}, Vector3{1, 1, 1}, Vector3{1, 0, 1}})
    points.emplace_back(&At(p));
  // Keeps the original order, because the sort rearranges `points` itself. The distances here are
  // 8, 1, 4, 0 and 1, so index 3 must come first and index 0 last.
  const std::vector<Ref<Transform>> before = points;

  std::vector<Ref<Transform>>& sorted = TarnTools::DistanceSortlist(me, points);
  EXPECT_EQ(&sorted, &points);
  ASSERT_EQ(points.size(), before.size());
  // Two points share the distance 1. Comparing neighbours with <= accepts them in either order, so
  // no stability is demanded of the sort.
  for (std::size_t i = 1; i < points.size(); ++i)
    EXPECT_LE(Vector3::Distance(points[i - 1]->position(), me.position()),
              Vector3::Distance(points[i]->position(), me.position()));
  EXPECT_EQ(points.front(), before[3]);  // the point on top of `me`
  EXPECT_EQ(points.back(), before[0]);
}

TEST_F(TarnToolsSpatialTest, LinePointAndDirections) {
  struct LineCase {
    Vector2 first, second;
    float y, z;
    Vector3 expected;
  };
  // The line is z = k * x + c and the helper solves it for x, passing y through. The intercept
  // comes from the second point: in the middle row k = 1 and c = 3 - 5 = -2, so z = 4 gives x = 6.
  // Taking the first point would give x = 1 there. In the last row c = 6 - 6 * 2 = -6, so x = 18 /
  // 6 = 3.
  const LineCase lines[] = {
      {{0, 0}, {2, 4}, 7, 4, {2, 7, 4}},
      {{0, 3}, {5, 3}, -1, 4, {6, -1, 4}},  // zero slope taken as 1
      {{2, 0}, {2, 6}, 0, 12, {3, 0, 12}},  // zero run taken as 1: slope 6, c = -6
  };
  for (const LineCase& c : lines) EXPECT_EQ(TarnTools::LinePoint(c.first, c.second, c.y, c.z), c.expected);

  // Without an axis the angle is a heading on the ground plane, (sin, 0, cos): 0 looks along +z
  // and -90 along -x.
  EXPECT_EQ(TarnTools::DirFromAngle(0), Vector3(0, 0, 1));
  ExpectNear(TarnTools::DirFromAngle(-90), {-1, 0, 0}, 1e-6f);
  ExpectNear(TarnTools::DirFromAngle(180), {0, 0, -1}, 1e-6f);

  // With an axis just that one component is filled, and the function differs by axis: sine for x
  // (30 gives 0.5), tangent for y (45 gives 1), cosine for z (60 gives 0.5). The result is
  // therefore not a unit vector in general.
  const Vector3 x = TarnTools::DirFromAngle(30, Axis::x);
  const Vector3 y = TarnTools::DirFromAngle(45, Axis::y);
  const Vector3 z = TarnTools::DirFromAngle(60, Axis::z);
  const Vector3 other = TarnTools::DirFromAngle(60, static_cast<Axis>(9));
  ExpectNear(x, {0.5f, 0, 0}, 1e-6f);
  ExpectNear(y, {0, 1, 0}, 1e-6f);
  ExpectNear(z, {0, 0, 0.5f}, 1e-6f);
  EXPECT_EQ(other, z);
  // At 90 degrees the cosine is -4.371139e-08, not 0: a huge but finite tangent.
  EXPECT_FLOAT_EQ(TarnTools::DirFromAngle(90, Axis::y).y, 1.0f / -4.371139e-08f);
}

TEST_F(TarnToolsSpatialTest, BoundaryEdgesAreOutside) {
  struct Case {
    Vector3 target;
    bool inside;
  };
  // The size 4 runs along x and 2 along z, both centred on the position, so the inside is 8 < x <
  // 12 and 19 < z < 21 with both ends excluded.
  const Case cases[] = {
      {{11, 99, 20.5f}, true},                        // y is ignored
      {{10, 0, 20}, true},     {{12, 0, 20}, false},  // on the right edge
      {{8, 0, 20}, false},                            // on the left edge
      {{11, 0, 21.5f}, false},                        // beyond the far edge
      {{11, 0, 21}, false},                           // on the far edge
      {{11, 0, 19}, false},                           // on the near edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(TarnTools::IsExistInBoundary({10, 5, 20}, 4, 2, c.target), c.inside)
        << c.target.x << ", " << c.target.z;
}

TEST_F(TarnToolsSpatialTest, ViewConeUsesHalfTheOpeningAngle) {
  Transform& eye = At({0, 0, 0});
  eye.SetEulerAngles({0, 30, 0});
  // Places a target 10 units away, turned by `degrees` from where the eye looks. The eye's own yaw
  // of 30 is added because headings are measured from world +z.
  auto off = [&](float degrees) {
    const float heading = (30 + degrees) * 0.017453292f;
    return &At(Vector3{std::sin(heading), 0, std::cos(heading)} * 10);
  };
  // An opening of 90 allows 45 to either side, so 44 passes and 46 fails. An opening of 359 allows
  // 179.5, which still leaves out a target directly behind.
  EXPECT_TRUE(TarnTools::IsExistAngle(eye, *off(44), 90));
  EXPECT_TRUE(TarnTools::IsExistAngle(eye, *off(-44), 90));
  EXPECT_FALSE(TarnTools::IsExistAngle(eye, *off(46), 90));
  EXPECT_FALSE(TarnTools::IsExistAngle(eye, *off(180), 359));
  // A target on top of the eye counts as angle 0.
  EXPECT_TRUE(TarnTools::IsExistAngle(eye, At({0, 0, 0}), 90));
}

TEST_F(TarnToolsSpatialTest, PlacementSnapshotsWorldOrLocal) {
  Transform& parent = At({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  Transform& child = world.Create("Child", &parent).transform();
  child.SetLocalPosition({0, 0, 5});
  child.SetLocalEulerAngles({0, 30, 0});

  // The parent's yaw of 90 turns its forward to +x, so local (0, 0, 5) lands at world (10 + 5, 0,
  // 0), and the yaws add up to 90 + 30 = 120. The flag picks local values when true; leaving it
  // out means world.
  const TransfromObj placed = TarnTools::GetTransformValues(child);
  ExpectNear(placed.position, {15, 0, 0});
  ExpectNear(placed.rotation, {0, 120, 0});
  const TransfromObj placedAgain = TarnTools::GetTransformValues(child, false);
  EXPECT_EQ(placedAgain.position, placed.position);
  EXPECT_EQ(placedAgain.rotation, placed.rotation);
  const TransfromObj local = TarnTools::GetTransformValues(child, true);
  ExpectNear(local.position, {0, 0, 5});
  ExpectNear(local.rotation, {0, 30, 0});

  const TransfromObj fresh;
  EXPECT_EQ(fresh.position, Vector3::Zero());
  EXPECT_EQ(fresh.rotation, Vector3::Zero());

  // Snapshot values written back: world pair or local pair.
  Transform& other = world.Create("Other", &parent).transform();
  // Writing the child's world pair to a sibling under the same parent must reproduce the child's
  // local pair, which shows that the conversion runs the other way too.
  TarnTools::SetTransformValues(other, TransfromObj{{15, 0, 0}, {0, 120, 0}}, false);
  ExpectNear(other.localPosition(), {0, 0, 5});
  ExpectNear(other.localEulerAngles(), {0, 30, 0});
  TarnTools::SetTransformValues(other, TransfromObj{{1, 2, 3}, {0, 10, 0}}, true);
  ExpectNear(other.localPosition(), {1, 2, 3});
  ExpectNear(other.localEulerAngles(), {0, 10, 0});

  // Copied from another transform.
  Transform& root = At({0, 0, 0});
  TarnTools::SetTransformValues(root, child, false);
  ExpectNear(root.position(), {15, 0, 0});
  ExpectNear(root.eulerAngles(), {0, 120, 0});
  // The source's local values are read and written as local ones. Since `root` has no parent, they
  // show up unchanged as its world placement.
  TarnTools::SetTransformValues(root, child, true);
  ExpectNear(root.position(), {0, 0, 5});
  ExpectNear(root.eulerAngles(), {0, 30, 0});
}

TEST_F(TarnToolsSpatialTest, ParseColorNamesAndHexForms) {
  struct Case {
    const char* text;
    Color expected;
  };
  constexpr Color kBlack{0, 0, 0, 1};
  // Accepted hex lengths, counting the #, are 4, 5, 7 and 9; without alpha digits the colour is
  // opaque. A short digit counts in fifteenths, so the alpha 8 is 8 / 15, and a pair in 255ths. An
  // unreadable digit zeroes its own channel and leaves the others: in "#éF0" red is 0 while green
  // is still F. The UTF-8 literals are split because a hex escape would swallow the F0 that
  // follows.
  const Case cases[] = {
      {"red", {1, 0, 0, 1}},
      {"Red", kBlack},  // keys are case-sensitive and R is not "#"
      {"clear", {0, 0, 0, 0}},
      {"yellow", {1, 235.0f / 255, 4.0f / 255, 1}},
      {"#F00", {1, 0, 0, 1}},
      {"#F008", {1, 0, 0, 8 * 0.06666667f}},
      {"#80FF00", {128 * 0.003921569f, 1, 0, 1}},
      {"#ff000080", {1, 0, 0, 128 * 0.003921569f}},
      {"#12345", kBlack},  // length 6
      {"#1234567890", kBlack},
      {"#GG0000", kBlack},  // the red pair reads as 0
      {"#0Z0", kBlack},
      {"#", kBlack},
      {"", kBlack},
      {"F00", kBlack},
      {" #F00", kBlack},
      {"#\xC3\xA9"
       "F0",
       {0, 1, 0, 1}},  // é is one UTF-16 unit: length 4
      {"#\xF0\x9F\x98\x80"
       "F0",
       {0, 0, 1, 0}},  // an emoji is two units: length 5
  };
  for (const Case& c : cases) EXPECT_EQ(TarnTools::ParseColor(c.text), c.expected) << c.text;

  EXPECT_EQ(TarnTools::ParseColor("gray"), TarnTools::ParseColor("grey"));
  // Walks the table itself, so a name added to it later is checked without touching this test.
  for (const auto& entry : TarnTools::m_colors)
    EXPECT_EQ(TarnTools::ParseColor(entry.key), entry.value) << entry.key;
  EXPECT_EQ(TarnTools::m_colors.front().key, "red");
  EXPECT_EQ(TarnTools::m_colors.back().key, "clear");

  EXPECT_EQ(TarnTools::ParseColor(u"magenta"), Color(1, 0, 1, 1));
  EXPECT_EQ(TarnTools::ParseColor(u"#0F0"), Color(0, 1, 0, 1));
  // The UTF-16 overload must agree with the UTF-8 one on length, so é is again one unit and the
  // text has four.
  EXPECT_EQ(TarnTools::ParseColor(u"#\u00E9F0"), Color(0, 1, 0, 1));
}

TEST_F(TarnToolsSpatialTest, CollectionsCopyInEnumerationOrder) {
  const int numbers[] = {3, 1, 2};
  EXPECT_EQ(TarnTools::ConvertToList(numbers), (std::vector<int>{3, 1, 2}));
  const std::array<std::string, 2> words{"b", "a"};
  EXPECT_EQ(TarnTools::ConvertToList(words), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(TarnTools::ConvertToList(std::span<const float>{}).empty());

  const std::map<std::string, int> sorted{{"zeta", 1}, {"alpha", 2}, {"mid", 3}};
  // A std::map enumerates by key, so the keys come out sorted and not in the order they were
  // written.
  EXPECT_EQ(TarnTools::GetDictionaryKeys(sorted), (std::vector<std::string>{"alpha", "mid", "zeta"}));
  const std::unordered_map<int, float> hashed{{5, 1.0f}, {9, 2.0f}, {1, 3.0f}};
  std::vector<int> order;
  order.reserve(hashed.size());
  // The order of a hash map is unspecified and cannot be written down as a literal. Walking the
  // same unchanged map gives the order the helper has to match.
  for (const auto& [key, value] : hashed) order.push_back(key);
  EXPECT_EQ(TarnTools::GetDictionaryKeys(hashed), order);
  EXPECT_TRUE(TarnTools::GetDictionaryKeys(std::map<int, int>{}).empty());
}

struct Route {
  std::string name;
  std::vector<TransfromObj> stops;
  int unlisted = 7;  // not declared: a clone gets the constructor's value

  // Lists the members that take part in the XML copy, as pairs of a name and a member pointer. A
  // member left out is neither written nor read back.
  static constexpr auto Fields() {
    return std::tuple{engine::Field{"name", &Route::name}, engine::Field{"stops", &Route::stops}};
  }
};

// Has no Fields(), which makes it the type that CloneObject has to refuse.
struct NotMarked {
  int value = 0;
};

TEST_F(TarnToolsSpatialTest, CloneObjectCopiesThroughXml) {
  const TransfromObj snapshot{{1.5f, -2, 0.1f}, {0, 270, 33.3f}};
  const auto copy = TarnTools::CloneObject(&snapshot);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &snapshot);
  EXPECT_EQ(copy->position, snapshot.position);
  EXPECT_EQ(copy->rotation, snapshot.rotation);

  // The < and & in the name are markup in XML and have to be escaped and restored. The 99 differs
  // from the default 7, so a clone that did carry `unlisted` over would be noticed.
  Route route{"Harbour <loop> & back", {{{1, 2, 3}, {}}, {{4, 5, 6}, {0, 90, 0}}}, 99};
  const auto clone = TarnTools::CloneObject(&route);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name, route.name);
  ASSERT_EQ(clone->stops.size(), 2u);
  EXPECT_EQ(clone->stops[1].rotation, Vector3(0, 90, 0));
  EXPECT_EQ(clone->unlisted, 7);
  clone->stops[0].position.x = 100;
  EXPECT_EQ(route.stops[0].position.x, 1);  // deep: the lists are separate

  // For a type that can be cloned, null is a valid source and yields null.
  EXPECT_EQ(TarnTools::CloneObject<Route>(nullptr), nullptr);
}

TEST_F(TarnToolsSpatialTest, CloneObjectRejectsUnmarkedTypesBeforeTheNullTest) {
  const NotMarked value;
  // The null pointer must raise the same error as the real object, which shows that the type is
  // judged before the pointer is looked at.
  for (const NotMarked* source : {&value, static_cast<const NotMarked*>(nullptr)}) {
    try {
      (void)TarnTools::CloneObject(source);
      ADD_FAILURE() << "no error";
    } catch (const Vesk::ArgumentError& e) {
      EXPECT_STREQ(e.what(), "The type must be serializable.");
      EXPECT_EQ(e.ParamName(), "source");
    }
  }
  // The error can also be caught as std::invalid_argument, so callers need not know the Vesk type.
  EXPECT_THROW((void)TarnTools::CloneObject(&value), std::invalid_argument);
}

}  // namespace
