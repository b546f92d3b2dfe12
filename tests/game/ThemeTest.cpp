/*
 * Checks the theme's text fitting and button styling by measuring the results instead of comparing
 * them with fixed sizes. Both tests use Font::MeasureWidth at the size that was chosen, first on a
 * table of texts and boxes, then on the caption of a button built on a real canvas.
 */
#include "game/ui/Theme.h"

#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using engine::Font;
using engine::Vector2;
namespace Ui = Vesk::Ui;

namespace {

// Alpha is left out: the sum only has to rank the colours of one button.
float Brightness(engine::Color c) { return c.r + c.g + c.b; }

TEST(Theme, FittedTextNeverLeavesItsBoxAndNeverGrows) {
  struct Row {
    const char* text;
    float size;
    Vector2 box;
    bool shrinks;
  };
  const Row rows[] = {
      {"PLAY", 52.0f, {400, 100}, false},
      {"UNLOCK THE NEXT LEVEL BY WATCHING A VIDEO", 30.0f, {300, 80}, true},  // too wide
      {"One line\nand another\nand a third", 38.0f, {900, 60}, true},         // too tall
      {"", 30.0f, {10, 10}, false},
  };
  for (const Row& r : rows) {
    const float size = Ui::FitFontSize(r.text, r.size, r.box);
    EXPECT_LE(size, r.size) << r.text;
    EXPECT_EQ(size < r.size, r.shrinks) << r.text;
    // An empty text has no line to measure; the checks above already showed that it keeps its
    // size.
    if (!*r.text) continue;
    // Finds the widest line by measured width, not by character count. The terminator ends a line
    // just as a newline does, so the last line is compared before the loop stops.
    const std::string longest = [&] {
      std::string best, line;
      for (const char* p = r.text;; ++p) {
        if (*p == '\n' || !*p) {
          if (Font::MeasureWidth(line, size) > Font::MeasureWidth(best, size)) best = line;
          line.clear();
          if (!*p) break;
        } else {
          line += *p;
        }
      }
      return best;
    }();
    EXPECT_LE(Font::MeasureWidth(longest, size), r.box.x) << r.text;
  }
}

TEST(Theme, ButtonsLightUpUnderThePointerAndDarkenWhenPressedWithACaptionThatFits) {
  skyfare::test::World w;
  auto& canvas = skyfare::test::MakeCanvas();
  const Vector2 size{220, 84};
  auto& b = Ui::Button(canvas.transform(), "Long", "A CAPTION FAR TOO LONG FOR ITS BUTTON",
                       Vesk::Kit::Layout::Centred({640, 360}, size));
  EXPECT_GT(Brightness(b.colors.highlightedColor), Brightness(b.colors.normalColor));
  EXPECT_LT(Brightness(b.colors.pressedColor), Brightness(b.colors.normalColor));
  const engine::Text* caption = b.GetComponentInChildren<engine::Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_LE(Font::MeasureWidth(caption->text, caption->fontSize), size.x);
}

}  // namespace
