/*
 * Writes records to XML text and reads text back through engine::XmlSerializer, then compares the
 * results. Each record lists its members in a static Fields() tuple that pairs an element name
 * with a member pointer, and that tuple drives both directions. Good input is compared member by
 * member with its source. Bad input must throw XmlError, and since several tests match the message
 * text, the wording and the element path in those errors are held fixed here too.
 */
#include "engine/serial/XmlSerializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Field;
using engine::XmlError;
using engine::XmlSerializer;

// The fixed underlying type makes 0 to 255 storable, gaps included, so Mode gets no EnumRange
// here, unlike Gear.
enum class Mode : std::uint8_t { Ground = 0, Flight = 7 };
// No fixed underlying type: a value outside its enumerators' range may not even be stored.
enum Gear { kLow, kMid, kHigh };

}  // namespace

// Must stand outside the unnamed namespace, because a template can only be specialized from a
// namespace that encloses it, and before the first use that needs the range of Gear.
template <>
struct engine::EnumRange<Gear> {
  static constexpr Gear first = kLow;
  static constexpr Gear last = kHigh;
};

namespace {

struct Passenger {
  std::string name;
  int fare = 0;

  static constexpr auto Fields() {
    return std::tuple{Field{"name", &Passenger::name}, Field{"fare", &Passenger::fare}};
  }
};

// One member for each kind of value under test, down to records in lists and lists in lists. A
// member added here needs its own Field entry and its own expectation in the round-trip test,
// which compares them one at a time.
struct Everything {
  bool flag = false;
  std::int8_t tiny = 0;
  int count = 0;
  std::int64_t big = 0;
  std::uint32_t mask = 0;
  float speed = 0.0f;
  double precise = 0.0;
  Mode mode = Mode::Ground;
  std::string text;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Quaternion q;
  engine::Color color;
  Passenger driver;
  std::vector<float> floats;
  std::vector<std::string> words;
  std::vector<Passenger> riders;
  std::vector<std::vector<int>> grid;

  static constexpr auto Fields() {
    return std::tuple{Field{"flag", &Everything::flag},       Field{"tiny", &Everything::tiny},
                      Field{"count", &Everything::count},     Field{"big", &Everything::big},
                      Field{"mask", &Everything::mask},       Field{"speed", &Everything::speed},
                      Field{"precise", &Everything::precise}, Field{"mode", &Everything::mode},
                      Field{"text", &Everything::text},       Field{"v2", &Everything::v2},
                      Field{"v3", &Everything::v3},           Field{"q", &Everything::q},
                      Field{"color", &Everything::color},     Field{"driver", &Everything::driver},
                      Field{"floats", &Everything::floats},   Field{"words", &Everything::words},
                      Field{"riders", &Everything::riders},   Field{"grid", &Everything::grid}};
  }
};

// A record whose constructor leaves values the document may or may not override.
struct Defaults {
  int kept = 42;
  int written = 1;
  std::vector<int> list{9, 9, 9};

  static constexpr auto Fields() {
    return std::tuple{Field{"kept", &Defaults::kept}, Field{"written", &Defaults::written},
                      Field{"list", &Defaults::list}};
  }
};

struct Small {
  std::uint8_t level = 0;
  int count = 0;
  bool on = false;
  float speed = 0.0f;
  // Starts in the middle, so the test that reads 2 and expects kHigh cannot pass on the default.
  Gear gear = kMid;

  static constexpr auto Fields() {
    return std::tuple{Field{"level", &Small::level}, Field{"count", &Small::count}, Field{"on", &Small::on},
                      Field{"speed", &Small::speed}, Field{"gear", &Small::gear}};
  }
};

// Shows both kinds of entry: a document without seats keeps the 2, one without name is an error.
struct Named {
  std::string name;
  int seats = 2;
  static constexpr auto Fields() { return std::tuple{engine::Required("name", &Named::name), Field{"seats", &Named::seats}}; }
};

// A mistake made alike in writing and reading cancels out here, so other tests check the written
// text and hand-written documents.
template <class T>
T RoundTrip(const T& value) {
  return XmlSerializer::FromString<T>(XmlSerializer::ToString(value));
}

// Plain == calls -0.0 and 0.0 equal, which would hide a lost sign.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

TEST(XmlSerializerTest, EveryFieldKindSurvivesTheRoundTrip) {
  Everything in;
  in.flag = true;
  // An int8_t is a character type to iostreams: streamed as it is, it would come out as one raw
  // byte and not as digits.
  in.tiny = -128;
  in.count = std::numeric_limits<int>::min();
  in.big = std::numeric_limits<std::int64_t>::max();
  // 4294967295, which fails if the value passes through a signed 32-bit integer.
  in.mask = 0xFFFFFFFFu;
  // Neither 0.1 nor one third is exact in binary, so too few written digits would read back as a
  // neighbouring value; 9 significant digits are enough for a float and 17 for a double.
  in.speed = 0.1f;
  in.precise = 1.0 / 3.0;
  in.mode = Mode::Flight;
  // Spaces at both ends must not be trimmed, and a raw carriage return would be turned into a line
  // feed by a conforming XML parser. The space after \x01 ends the escape; without it the c of
  // "control" would count as another hex digit.
  in.text = "  <a & b> \"quoted\" 'single'\r\n\ttab, ünïcødé, \x01 control  ";
  in.v2 = {1.5f, -2.25f};
  in.v3 = {1e-40f, 3.4028235e38f, -0.0f};  // a denormal, the largest float, negative zero
  in.q = {0.1f, 0.2f, 0.3f, 0.9f};
  in.color = {0.5019608f, 1.0f, 0.0f, 0.5333334f};
  in.driver = {"Ann", 12};
  in.floats = {1.0f, 0.3f, -7.125f};
  // The empty and the blank string must each stay an item of their own, neither dropped nor
  // trimmed.
  in.words = {"one", "", " ", "three"};
  in.riders = {{"Bo", 1}, {"Cy", 2}};
  // The empty middle row has to keep its place, or {3} would move up to index 1.
  in.grid = {{1, 2}, {}, {3}};

  const Everything out = RoundTrip(in);
  EXPECT_EQ(out.flag, in.flag);
  EXPECT_EQ(out.tiny, in.tiny);
  EXPECT_EQ(out.count, in.count);
  EXPECT_EQ(out.big, in.big);
  EXPECT_EQ(out.mask, in.mask);
  EXPECT_TRUE(SameBits(out.speed, in.speed));
  EXPECT_EQ(out.precise, in.precise);
  EXPECT_EQ(out.mode, Mode::Flight);
  EXPECT_EQ(out.text, in.text);
  EXPECT_EQ(out.v2, in.v2);
  EXPECT_TRUE(SameBits(out.v3.x, in.v3.x));
  EXPECT_TRUE(SameBits(out.v3.y, in.v3.y));
  EXPECT_TRUE(SameBits(out.v3.z, in.v3.z));
  EXPECT_EQ(out.q, in.q);
  EXPECT_EQ(out.color, in.color);
  EXPECT_EQ(out.driver.name, "Ann");
  EXPECT_EQ(out.driver.fare, 12);
  EXPECT_EQ(out.floats, in.floats);
  EXPECT_EQ(out.words, in.words);
  // ASSERT and not EXPECT: the next lines index riders[1], which must exist.
  ASSERT_EQ(out.riders.size(), 2u);
  EXPECT_EQ(out.riders[1].name, "Cy");
  EXPECT_EQ(out.riders[1].fare, 2);
  EXPECT_EQ(out.grid, in.grid);
}

TEST(XmlSerializerTest, NonFiniteFloatsUseSchemaSpellings) {
  Small in;
  const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const char* spelled[] = {"<speed>INF</speed>", "<speed>-INF</speed>", "<speed>NaN</speed>"};
  for (int i = 0; i < 3; ++i) {
    in.speed = values[i];
    const std::string xml = XmlSerializer::ToString(in);
    EXPECT_NE(xml.find(spelled[i]), std::string::npos) << xml;
    const float back = XmlSerializer::FromString<Small>(xml).speed;
    // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(values[i])) {
      EXPECT_TRUE(std::isnan(back));
    } else {
      EXPECT_EQ(back, values[i]);
    }
  }
}

TEST(XmlSerializerTest, WritesOneElementPerFieldUnderARootNamedAfterTheType) {
  Passenger p{"<Dee & Co>", 3};
  const std::string xml = XmlSerializer::ToString(p);
  EXPECT_NE(xml.find("<Passenger>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<name>&lt;Dee &amp; Co&gt;</name>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<fare>3</fare>"), std::string::npos) << xml;

  Everything e;
  // The default list is empty and would give no item elements to look for.
  e.floats = {1.0f, 2.0f};
  const std::string list = XmlSerializer::ToString(e);
  EXPECT_NE(list.find("<item>1</item>"), std::string::npos) << list;
  EXPECT_NE(list.find("<v3>"), std::string::npos) << list;
}

// Traced: kept has no element and stays 42, written goes from 1 to 5, the unknown element is
// skipped, and list turns from {9, 9, 9} into {1}, not {9, 9, 9, 1}.
TEST(XmlSerializerTest, MissingFieldsKeepConstructorValuesAndListsAreReplaced) {
  const auto out = XmlSerializer::FromString<Defaults>(
      "<Defaults><written>5</written><unknown>ignored</unknown><list><item>1</item></list></Defaults>");
  EXPECT_EQ(out.kept, 42);
  EXPECT_EQ(out.written, 5);
  EXPECT_EQ(out.list, std::vector<int>{1});

  // An empty list in the document empties the new object's list.
  EXPECT_TRUE(XmlSerializer::FromString<Defaults>("<Defaults><list/></Defaults>").list.empty());
  // Whitespace around numbers is tolerated.
  EXPECT_EQ(XmlSerializer::FromString<Defaults>("<Defaults><written>\n  7 \n</written></Defaults>").written,
            7);
}

TEST(XmlSerializerTest, UnreadableDocumentsThrowWithTheReason) {
  struct Case {
    const char* xml;
    const char* reason;  // part of the error message
  };
  // The first rows break the markup itself, then comes a wrong root name, then well-formed
  // documents with values that do not fit. 2147483648 is one past the largest int and 256 one past
  // the largest uint8_t. A negative level is reported as not unsigned, not as out of range.
  const Case cases[] = {
      {"", "No document element found"},
      {"<Small><count>1</count>", "Start-end tags mismatch"},
      {"<Small><count>1</cout></Small>", "Start-end tags mismatch"},
      {"<Small><1count/></Small>", "Could not determine tag type"},
      {"<Small attr=></Small>", "Error parsing element attribute"},
      {"<Other/>", "<Other> was not expected"},
      {"<Small><count>abc</count></Small>", "'abc' at /Small/count is not an integer"},
      {"<Small><count>12x</count></Small>", "is not an integer"},
      {"<Small><count></count></Small>", "is not an integer"},
      {"<Small><count>2147483648</count></Small>", "is not in range"},
      {"<Small><level>256</level></Small>", "is not in range"},
      {"<Small><level>-1</level></Small>", "is not an unsigned integer"},
      {"<Small><on>yes</on></Small>", "is not a bool"},
      {"<Small><speed>1.5.2</speed></Small>", "is not a number"},
      {"<Small><speed>1e999</speed></Small>", "is not a number"},
      // Enum values outside the declared range.
      {"<Small><gear>3</gear></Small>", "'3' at /Small/gear is not in range"},
      {"<Small><gear>-1</gear></Small>", "'-1' at /Small/gear is not in range"},
  };
  for (const Case& c : cases) {
    try {
      (void)XmlSerializer::FromString<Small>(c.xml);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const XmlError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.xml << " -> " << e.what();
    }
  }
}

TEST(XmlSerializerTest, RequiredFieldsMustBeThereAndEnumsInRangeRead) {
  // 2 is kHigh, the declared last value, so the range includes its end.
  EXPECT_EQ(XmlSerializer::FromString<Small>("<Small><gear>2</gear></Small>").gear, kHigh);
  EXPECT_EQ(XmlSerializer::FromString<Named>("<Named><name>Bo</name></Named>").seats, 2);
  try {
    (void)XmlSerializer::FromString<Named>("<Named><seats>3</seats></Named>");
    ADD_FAILURE() << "a missing required field was accepted";
  } catch (const XmlError& e) {
    // The path names the parent that lacks the element, since the element itself has no place in
    // the document.
    EXPECT_STREQ(e.what(), "XML element <name> is missing at /Named");
  }
}

TEST(XmlSerializerTest, AFailedStreamIsAnError) {
  // The text is a valid document, so only the stream's state can cause the error.
  std::istringstream in("<Small/>");
  in.setstate(std::ios::badbit);
  EXPECT_THROW((void)XmlSerializer::Deserialize<Small>(in), XmlError);

  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_THROW(XmlSerializer::Serialize(out, Small{}), XmlError);
}

// XML cannot hold U+0000: a string with one is refused rather than cut short where it stands.
TEST(XmlSerializerTest, TextWithANulIsRefusedNotCutShort) {
  Everything in;
  // The length 9 counts "fare", the NUL and "paid". Without it the constructor would stop at the
  // NUL and the test would write a plain "fare".
  in.words = {"one", std::string("fare\0paid", 9)};
  try {
    (void)XmlSerializer::ToString(in);
    ADD_FAILURE() << "a string with a NUL was written";
  } catch (const XmlError& e) {
    EXPECT_STREQ(e.what(), "the text at /Everything/words/item holds a NUL character, which XML cannot hold");
  }
}

}  // namespace
