/*
 * Reads JSON text into plain structs and checks both the values and the exact wording of the
 * errors. Each struct lists its members in a static Fields() function, where Required marks those
 * that must appear and Field those that keep their default when left out. The reader walks nested
 * structs and lists through these declarations and builds the path, such as
 * levels[1].checkpoints[1], that its errors name. XmlSerializer uses the same declarations, which
 * a round trip checks.
 */
#include "engine/serial/JsonReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/XmlSerializer.h"
#include "support/TempDir.h"

namespace {

using engine::Field;
using engine::JsonError;
using engine::JsonReader;
using engine::Required;
using engine::Vector3;

// Content gives a kind as its number, counted from 0, so the order of the names is part of the
// format: 2 means Fuel.
enum class Kind : std::uint8_t { Pickup, Dropoff, Fuel };

}  // namespace

// The specialization has to stand outside the unnamed namespace, because a template is specialized
// in a namespace that encloses it; hence the namespace is closed above and opened again below. It
// must also come before the first use that needs the range.
template <>
struct engine::EnumRange<Kind> {
  static constexpr Kind first = Kind::Pickup;
  // Sets the upper bound of the accepted numbers, so a kind added after Fuel has to be named here
  // or it will be refused.
  static constexpr Kind last = Kind::Fuel;
};

namespace {

// A content-like record set: a level list with nested checkpoints.
struct Checkpoint {
  int id = 0;
  Vector3 position;
  Kind kind = Kind::Pickup;
  float radius = 4.0f;
  // Stays empty both when the member is left out and when it is null; a plain string refuses null.
  std::optional<std::string> label;

  static constexpr auto Fields() {
    // The names are those used in the document, and their order here is the order in which the
    // unknown-member error lists them.
    return std::tuple{Required("id", &Checkpoint::id), Required("position", &Checkpoint::position),
                      Field{"kind", &Checkpoint::kind}, Field{"radius", &Checkpoint::radius},
                      Field{"label", &Checkpoint::label}};
  }
};

struct Level {
  std::string name;
  // The member's type sets the accepted range: 0 to 255 here, so 256 and -1 are refused rather
  // than wrapped.
  std::uint8_t reward = 10;
  double seconds = 60.0;
  bool night = false;
  engine::Color sky{0.5f, 0.7f, 0.9f, 1.0f};
  // The default is deliberately not empty, so a test can tell an empty list in the document from a
  // member left out.
  std::vector<float> speeds{1.0f};
  std::vector<Checkpoint> checkpoints;

  static constexpr auto Fields() {
    return std::tuple{Required("name", &Level::name),       Field{"reward", &Level::reward},
                      Field{"seconds", &Level::seconds},    Field{"night", &Level::night},
                      Field{"sky", &Level::sky},            Field{"speeds", &Level::speeds},
                      Field{"checkpoints", &Level::checkpoints}};
  }
};

struct Levels {
  std::vector<Level> levels;
  static constexpr auto Fields() { return std::tuple{Field{"levels", &Levels::levels}}; }
};

// The first level sets every member and writes one position as an array and one as an object
// without y. The second gives only a name and an empty speed list, so the rest must come from the
// defaults.
constexpr const char* kLevels = R"({
  "levels": [
    {"name": "Harbour", "reward": 250, "seconds": 90.5, "night": true, "sky": [0.1, 0.2, 0.3],
     "speeds": [2, 3.5, -1e-3],
     "checkpoints": [
       {"id": 1, "position": [1, 2.5, -3], "kind": 2, "label": "Pier"},
       {"id": 2, "position": {"x": 4, "z": 6}, "radius": 1.25, "label": null}
     ]},
    {"name": "Empty", "speeds": []}
  ]
})";

TEST(JsonReader, ReadsNestedRecordsListsAndBothVectorForms) {
  const Levels in = JsonReader::FromString<Levels>(kLevels, "levels.json");
  ASSERT_EQ(in.levels.size(), 2u);
  const Level& a = in.levels[0];
  EXPECT_EQ(a.name, "Harbour");
  EXPECT_EQ(a.reward, 250);
  EXPECT_EQ(a.seconds, 90.5);
  EXPECT_TRUE(a.night);
  EXPECT_EQ(a.sky, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));  // alpha left out: opaque
  EXPECT_EQ(a.speeds, (std::vector<float>{2.0f, 3.5f, -1e-3f}));
  ASSERT_EQ(a.checkpoints.size(), 2u);
  EXPECT_EQ(a.checkpoints[0].position, Vector3(1.0f, 2.5f, -3.0f));
  EXPECT_EQ(a.checkpoints[0].kind, Kind::Fuel);
  EXPECT_EQ(a.checkpoints[0].label, "Pier");
  EXPECT_EQ(a.checkpoints[0].radius, 4.0f);  // left out: the record's default
  // An axis missing from the object form reads as 0.
  EXPECT_EQ(a.checkpoints[1].position, Vector3(4.0f, 0.0f, 6.0f));
  EXPECT_EQ(a.checkpoints[1].radius, 1.25f);
  EXPECT_FALSE(a.checkpoints[1].label.has_value());

  const Level& b = in.levels[1];
  EXPECT_EQ(b.reward, 10);
  EXPECT_EQ(b.sky, engine::Color(0.5f, 0.7f, 0.9f, 1.0f));
  EXPECT_TRUE(b.speeds.empty());  // the document's list replaces the default one
  EXPECT_TRUE(b.checkpoints.empty());
}

// One declaration, either format: the XML of what JSON read reads back the same.
TEST(JsonReader, TheSameDeclarationsServeXml) {
  // The XML is produced from the values just read, so a difference after the round trip lies in
  // the shared declarations or in the XML side.
  const Levels json = JsonReader::FromString<Levels>(kLevels);
  const Levels xml = engine::XmlSerializer::FromString<Levels>(engine::XmlSerializer::ToString(json));
  ASSERT_EQ(xml.levels.size(), 2u);
  EXPECT_EQ(xml.levels[0].checkpoints[0].kind, Kind::Fuel);
  EXPECT_EQ(xml.levels[0].checkpoints[0].label, "Pier");
  EXPECT_FALSE(xml.levels[0].checkpoints[1].label.has_value());
  EXPECT_EQ(xml.levels[0].sky, json.levels[0].sky);
  EXPECT_EQ(xml.levels[0].speeds, json.levels[0].speeds);

  // Required holds for XML too, and so does the enum's range.
  EXPECT_THROW((void)engine::XmlSerializer::FromString<Checkpoint>("<Checkpoint><id>1</id></Checkpoint>"),
               engine::XmlError);
  // The position is present, though empty, and kind 3 is one past the last value, Fuel.
  EXPECT_THROW((void)engine::XmlSerializer::FromString<Checkpoint>(
                   "<Checkpoint><id>1</id><position/><kind>3</kind></Checkpoint>"),
               engine::XmlError);
}

// Places the given text second in the second level's list, after a valid checkpoint. Both indexes
// in the path are then 1, so an error that named the first entry would be noticed.
std::string LevelsWith(const std::string& checkpoint) {
  return R"({"levels": [{"name": "A"}, {"name": "B", "checkpoints": [{"id": 1, "position": [0, 0, 0]}, )" +
         checkpoint + "]}]}";
}

TEST(JsonReader, MalformedContentNamesFilePlaceAndExpectation) {
  struct Case {
    std::string json;
    std::string message;  // the whole message after "levels.json: "
  };
  const std::string at = "levels[1].checkpoints[1]";
  // Text that cannot be parsed is placed by line and column, content of the wrong kind by its
  // path. The text before the inserted checkpoint is 91 characters long and 1E400 starts 27
  // characters into it, which gives column 118. That number exceeds a double and so fails in the
  // parser, whereas 1e39 fits a double but not a float and is reported by path.
  const Case cases[] = {
      // Syntax: the place is a line and column.
      {"", "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{\"levels\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16: syntax error while parsing object key - unexpected '}'; expected string literal"},
      {"{} {}", "line 1, column 4: syntax error while parsing value - unexpected '{'; expected end of input"},
      {R"({"levels": [], "levels": []})", "member \"levels\" appears twice in one object"},
      // A number past double range, which the parser reports apart from its syntax errors.
      {"{\"levels\": [{\"name\": \"A\",\n  \"reward\": -1e999}]}", "line 2, column 13: the number -1e999 is out of range"},
      {LevelsWith(R"({"id": 2, "position": [0, 1E400, 0]})"),
       "line 1, column 118: the number 1E400 is out of range"},
      // Shapes.
      {"[]", "expected an object, found an array of 0 items"},
      {R"({"levels": {}})", "levels: expected an array, found an object"},
      {R"({"levels": [{"name": "A"}, 7]})", "levels[1]: expected an object, found 7"},
      {LevelsWith(R"({"id": 2, "position": "north"})"),
       at + ".position: expected an object or an array of 3 numbers, found \"north\""},
      {LevelsWith(R"({"id": 2, "position": [1, 2]})"),
       at + ".position: expected an array of 3 numbers, found an array of 2 items"},
      {R"({"levels": [{"name": "A", "sky": [1, 1, 1, 1, 1]}]})",
       "levels[0].sky: expected an array of 3 to 4 numbers, found an array of 5 items"},
      // Required and unknown members.
      {LevelsWith(R"({"position": [1, 2, 3]})"), at + ": missing required member \"id\""},
      {R"({"levels": [{"reward": 1}]})", "levels[0]: missing required member \"name\""},
      {LevelsWith(R"({"id": 2, "position": [0, 0, 0], "positon": [1, 2, 3]})"),
       at + ".positon: unknown member; expected one of: id, position, kind, radius, label"},
      // Values.
      {LevelsWith(R"({"id": 2, "position": [0, 0, 0], "kind": 3})"), at + ".kind: expected an integer in 0..2, found 3"},
      {LevelsWith(R"({"id": 2, "position": [0, 0, 0], "kind": -1})"), at + ".kind: expected an integer in 0..2, found -1"},
      {LevelsWith(R"({"id": 2.5, "position": [0, 0, 0]})"), at + ".id: expected an integer, found 2.5"},
      {LevelsWith(R"({"id": 2147483648, "position": [0, 0, 0]})"),
       at + ".id: expected an integer in -2147483648..2147483647, found 2147483648"},
      {R"({"levels": [{"name": "A", "reward": 256}]})", "levels[0].reward: expected an integer in 0..255, found 256"},
      {R"({"levels": [{"name": "A", "reward": -1}]})", "levels[0].reward: expected an integer in 0..255, found -1"},
      {LevelsWith(R"({"id": 2, "position": [0, 1e39, 0]})"),
       at + ".position[1]: expected a number in float range, found 1e+39"},
      {LevelsWith(R"({"id": 2, "position": [0, 0, 0], "radius": "4"})"), at + ".radius: expected a number, found \"4\""},
      {R"({"levels": [{"name": "A", "night": 1}]})", "levels[0].night: expected true or false, found 1"},
      {R"({"levels": [{"name": 7}]})", "levels[0].name: expected a string, found 7"},
      {R"({"levels": [{"name": null}]})", "levels[0].name: expected a string, found null"},
      {R"({"levels": [{"name": "A", "speeds": [1, true]}]})", "levels[0].speeds[1]: expected a number, found true"},
  };
  for (const Case& c : cases) {
    // Catching by hand lets the whole message be compared. ADD_FAILURE is reached only when
    // nothing was thrown, and it does not end the test, so the remaining cases still run.
    try {
      (void)JsonReader::FromString<Levels>(c.json, "levels.json");
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()), "levels.json: " + c.message) << c.json;
    }
  }
}

TEST(JsonReader, FilesThatAreNotContentAreRefused) {
  skyfare::test::TempDir dir;
  const std::string good = dir.File("levels.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(good) << kLevels;
  EXPECT_EQ(JsonReader::FromFile<Levels>(good).levels.size(), 2u);

  struct Case {
    std::string file;
    std::string message;
  };
  // The messages start with the path as it was passed in. The reason for the missing file is the
  // system's own text, and the device path exists only on Unix-like systems.
  const Case cases[] = {
      {dir.File("missing.json"), dir.File("missing.json") + ": cannot be opened: No such file or directory"},
      {dir.path(), dir.path() + ": is a directory, not a content file"},
      // A device that never ends is cut off at the cap, not read until memory runs out.
      {"/dev/zero", "/dev/zero: larger than 16 MB; not a content file"},
  };
  for (const Case& c : cases) {
    try {
      (void)JsonReader::FromFile<Levels>(c.file);
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
