/*
 * Tests ParseCommandLine without starting the game: flags that are accepted, their defaults, and
 * the exact message for each refused line. The Parse helper supplies the program name, so the
 * tests list only the arguments that follow it.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using skyfare::ParseCommandLine;

namespace {

// The parser expects argv as main receives it, with the program name first. `args` is taken by
// value, so the insertion does not touch the caller's list.
skyfare::ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "skyfare");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, EveryFlagIsRead) {
  // Covers both ways of giving a value: as the next argument, and after an equals sign as in
  // --data-dir=/tmp/d.
  auto p = Parse({"--headless", "--autopilot", "--level", "7", "--script", "s.txt", "--data-dir=/tmp/d",
                  "--size", "800x600", "--fullscreen", "--frames", "30", "--scene", "Menu", "--aa", "0", "--no-vsync"});
  // Stops the test here on a failed parse, so the parser's reason is shown rather than a row of
  // wrong option values.
  ASSERT_TRUE(p.ok) << p.error;
  const auto& o = p.options;
  EXPECT_TRUE(o.headless && o.autopilot && o.fullscreen);
  EXPECT_EQ(o.level, 7);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.scene, "Menu");
  EXPECT_EQ(o.antiAliasing, 0);
  EXPECT_FALSE(o.vsync);

  auto defaults = Parse({});
  ASSERT_TRUE(defaults.ok);
  EXPECT_FALSE(defaults.options.headless);
  EXPECT_EQ(defaults.options.width, 1280);
  EXPECT_EQ(defaults.options.frames, 0);
  EXPECT_EQ(defaults.options.antiAliasing, engine::kAutoAntiAliasing);
  // A repeated flag takes its last value, and "auto" means the same as leaving --aa out.
  EXPECT_EQ(Parse({"--aa", "8", "--aa=auto"}).options.antiAliasing, engine::kAutoAntiAliasing);
  EXPECT_TRUE(defaults.options.vsync);

  // Without --screenshot the default frame count is 0, as checked above; asking for one raises it
  // to 60.
  auto shot = Parse({"--screenshot", "a.png"});
  ASSERT_TRUE(shot.ok);
  EXPECT_EQ(shot.options.frames, 60);  // a screenshot waits for the scene to settle
}

TEST(CommandLine, BadFlagsAreRefusedWithTheReason) {
  struct Row {
    std::vector<const char*> args;
    const char* error;
  };
  // The rows pin down the edges: levels 0 and 16 lie just outside 1 to 15, "3a" shows that the
  // whole value must be a number, and "0x600" that a zero width is refused. In "--script
  // --headless" the second flag is not swallowed as the script's name.
  const Row rows[] = {
      {{"--fly"}, "unknown flag '--fly'"},
      {{"-x"}, "unknown flag '-x'"},
      {{"level"}, "unexpected argument 'level'"},
      {{"--level"}, "--level needs a level number"},
      {{"--level", "16"}, "--level: '16' is not a level from 1 to 15"},
      {{"--level", "0"}, "--level: '0' is not a level from 1 to 15"},
      {{"--level", "3a"}, "--level: '3a' is not a level from 1 to 15"},
      {{"--size", "800"}, "--size: '800' is not WIDTHxHEIGHT, e.g. 1280x720"},
      {{"--size", "0x600"}, "--size: '0x600' is not WIDTHxHEIGHT, e.g. 1280x720"},
      {{"--size", "800x"}, "--size: '800x' is not WIDTHxHEIGHT, e.g. 1280x720"},
      {{"--aa", "3"}, "--aa: '3' is not 0, 2, 4 or 8, or auto"},
      {{"--aa", "16"}, "--aa: '16' is not 0, 2, 4 or 8, or auto"},
      {{"--aa", "Auto"}, "--aa: 'Auto' is not 0, 2, 4 or 8, or auto"},
      {{"--frames", "-3"}, "--frames: '-3' is not a positive number of frames"},
      {{"--frames", "0"}, "--frames: '0' is not a positive number of frames"},
      {{"--script", "--headless"}, "--script needs a value"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--no-vsync=1"}, "--no-vsync takes no value"},
      {{"--headless", "--screenshot", "a.png"},
       "--screenshot needs a window; run it without --headless (SDL_VIDEODRIVER=offscreen works without a "
       "display)"},
  };
  for (const Row& row : rows) {
    // Names the row in a failure, since the loop carries on after a failed EXPECT.
    SCOPED_TRACE(row.error);
    auto p = Parse(row.args);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, row.error);
  }
}

TEST(CommandLine, UsageListsEveryFlag) {
  const std::string usage = skyfare::Usage("skyfare");
  for (const char* flag : {"--headless", "--autopilot", "--level", "--scene", "--script", "--data-dir",
                           "--size", "--fullscreen", "--no-vsync", "--aa", "--screenshot", "--frames", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
