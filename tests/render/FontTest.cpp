/*
 * Checks text measurement, UTF-8 decoding and the behaviour without a font file. Widths are mostly
 * compared with each other, because exact numbers would depend on the installed font.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include "render/FontFace.h"
#include "support/World.h"

namespace {

using namespace engine;

TEST(FontTest, WidthGrowsWithTextAndScalesWithHeight) {
  ASSERT_TRUE(Font::Available()) << "fonts-dejavu-core is a build dependency";
  float one = Font::MeasureWidth("Taxi", 20);
  // Only a rough band for four letters at height 20; the checks below relate other widths to this
  // one.
  EXPECT_GT(one, 20.0f);
  EXPECT_LT(one, 80.0f);
  EXPECT_NEAR(Font::MeasureWidth("Taxi", 40), 2 * one, 1e-3f);
  EXPECT_NEAR(Font::MeasureWidth("TaxiTaxi", 20), 2 * one, 1e-3f);
  EXPECT_GT(Font::MeasureWidth("WWW", 20), Font::MeasureWidth("iii", 20)) << "proportional, not fixed width";
  EXPECT_EQ(Font::MeasureWidth("", 20), 0.0f);
  EXPECT_EQ(Font::MeasureWidth("Taxi", 0), 0.0f);
  // Lines: the widest counts.
  EXPECT_NEAR(Font::MeasureWidth("Taxi\nTaxiTaxi\nT", 20), 2 * one, 1e-3f);
  EXPECT_GT(Font::LineHeight(20), 20.0f * 0.99f);
  EXPECT_GT(Font::Ascent(20), 10.0f);
}

TEST(FontTest, MalformedUtf8ReadsAsReplacementCharacters) {
  struct Case {
    std::string_view bytes;
    std::uint32_t first;
    std::size_t consumed;
  };
  const Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},             // é
      {"\xE2\x80\x94", 0x2014, 3},       // em dash
      {"\xF0\x9F\x9A\x95", 0x1F695, 4},  // taxi
      {"\xC3", 0xFFFD, 1},               // cut short at the end
      {"\xE2\x41", 0xFFFD, 1},           // bad continuation: the A is read next
      {"\xFF", 0xFFFD, 1},
  };
  for (const auto& c : cases) {
    // The decoder moves i past what it has read. Malformed input still moves it by one byte, so a
    // loop over broken text comes to an end.
    std::size_t i = 0;
    EXPECT_EQ(detail::DecodeUtf8(c.bytes, i), c.first);
    EXPECT_EQ(i, c.consumed);
  }
  EXPECT_GT(Font::MeasureWidth("\xE2\x41", 20), 0.0f);
}

TEST(FontTest, MissingFontFileFallsBackToEstimatedMetrics) {
  // The world has to exist before the face is made, as it counts the message logged during
  // loading.
  skyfare::test::World world;
  detail::FontFace face("/nonexistent/font.ttf");
  EXPECT_FALSE(face.loaded());
  EXPECT_EQ(world.CountLogs("cannot load '/nonexistent/font.ttf'"), 1);
  // Each character counts as 0.55 of the height, so four at height 10 make 22.
  EXPECT_NEAR(face.MeasureWidth("abcd", 10), 4 * 0.55f * 10, 1e-4f);
  EXPECT_EQ(face.info(), nullptr);
}

}  // namespace
