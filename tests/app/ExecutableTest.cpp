/*
 * Runs the built game as a separate process and judges it from outside, by its exit code, its
 * output and the files it leaves. The tests expect 0 for success, 1 when a run fails (an unmet
 * script check, no window) and 2 when its input is refused (flags, an unreadable script, an
 * unknown scene). Run and Script work in one temporary directory per test, so successive runs in a
 * test share their saved data, and each new script replaces the last.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunProcess.h"
#include "engine/script/ScriptRunner.h"
#include "support/TempDir.h"

#ifndef SKYFARE_BINARY
#error "the tests need SKYFARE_BINARY, the path of the built skyfare executable"
#endif

using skyfare::test::ProcessResult;
using skyfare::test::TempDir;

namespace {

// Runs the built game with its files kept in a temporary directory and no display.
struct Executable : ::testing::Test {
  TempDir dir;

  // The state and data homes point into the temporary directory to keep runs away from the user's
  // own files. The display variables are listed without a value so that none is inherited; the
  // test for a missing display depends on that.
  ProcessResult Run(std::vector<std::string> args) {
    return skyfare::test::RunProcess(
        SKYFARE_BINARY, args,
        {"XDG_STATE_HOME=" + dir.File("state"), "XDG_DATA_HOME=" + dir.File("data"), "DISPLAY",
         "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"},
        dir.File("output.txt"));
  }
  // The stream is a temporary that closes at the end of its statement, so the text is completely
  // written before the path is handed to a run. The file name is fixed because the tests look for
  // "test.script:LINE" in the output.
  std::string Script(const std::string& text) {
    std::ofstream(dir.File("test.script")) << text;
    return dir.File("test.script");
  }
};

TEST_F(Executable, BadFlagsExitTwoWithTheProblemAndTheUsage) {
  // In the --headless --screenshot row each flag is good by itself; it is the combination that is
  // refused.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--warp"},
                                             {"--level", "99"},
                                             {"--size", "big"},
                                             {"--headless", "--screenshot", "x.png"},
                                             {"extra"}}) {
    SCOPED_TRACE(args.front());
    ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("skyfare: "), std::string::npos);
    EXPECT_NE(r.output.find("Usage: "), std::string::npos);
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
  }
  ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Position 0 means that nothing comes before the usage when it was asked for, unlike the
  // refusals above, which also state a problem.
  EXPECT_EQ(help.output.find("Usage: "), 0u);
  // The scenes as registered, and what each exit code means.
  const std::size_t scenes = help.output.find("Scenes (--scene NAME; the first opens by default):\n  ");
  // Must hold before going on, because `scenes` is the starting position of the searches below.
  ASSERT_NE(scenes, std::string::npos) << help.output;
  // Searching from the heading onwards keeps a scene name mentioned earlier in the usage from
  // counting. The leading space makes the match start at the beginning of a word.
  for (const char* name : {" Placeholder", " TestDrive", " Route"})
    EXPECT_NE(help.output.find(name, scenes), std::string::npos) << name << " in\n" << help.output;
  EXPECT_NE(help.output.find("Exit codes:\n  0  "), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("\n  2  a bad command line"), std::string::npos) << help.output;
  EXPECT_EQ(help.output.find("[info]"), std::string::npos) << "listing the scenes logs nothing";
}

TEST_F(Executable, AHeadlessScriptPassesOrFailsThroughTheExitCode) {
  // The label is checked before and after the click, so the pass depends on the click changing it.
  ProcessResult pass = Run({"--headless", "--scene", "Placeholder", "--data-dir", dir.File("d"), "--script",
                            Script("expect scene Placeholder\n"
                                   "expect text Label \"Skyfare placeholder: click the button\"\n"
                                   "click \"Click me\"\n"
                                   "expect text Label \"Clicked 1 time\"\n"
                                   "expect log \"placeholder button clicked\"\n"
                                   "wait 0.5\n")});
  EXPECT_EQ(pass.exitCode, 0) << pass.output;
  EXPECT_NE(pass.output.find("test.script: passed"), std::string::npos) << pass.output;

  // The failing check stands on the script's second line, which is the 2 in "test.script:2" below.
  ProcessResult fail = Run({"--headless", "--scene", "Placeholder", "--data-dir", dir.File("d"), "--script",
                            Script("frames 2\nexpect text Label \"Clicked 9 times\"\n")});
  EXPECT_EQ(fail.exitCode, 1) << fail.output;
  EXPECT_NE(
      fail.output.find("test.script:2: expect text Label \"Clicked 9 times\": expected \"Clicked 9 times\", "
                       "found \"Skyfare placeholder: click the button\""),
      std::string::npos)
      << fail.output;

  // An unknown command is bad input and exits with 2, whereas a check that ran and failed exits
  // with 1.
  ProcessResult unreadable = Run({"--headless", "--script", Script("frames 1\nfly home\n")});
  EXPECT_EQ(unreadable.exitCode, 2) << unreadable.output;
  EXPECT_NE(unreadable.output.find("test.script:2: unknown command 'fly'"), std::string::npos)
      << unreadable.output;
}

TEST_F(Executable, AScriptThatIsNoReadableFileOfSaneSizeExitsTwo) {
  std::filesystem::create_directory(dir.File("scripts"));
  std::string big = "frames 1\n";
  // One byte over the limit. The padding is a line of '#', which the script reader accepts, so
  // size is the only thing wrong with this file.
  big.resize(engine::ScriptRunner::kMaxScriptBytes + 1, '#');
  std::ofstream(dir.File("big.script")) << big;
  std::string full = "frames 1\n";
  // One byte under the limit, because the newline written after it brings the file to exactly
  // kMaxScriptBytes.
  full.resize(engine::ScriptRunner::kMaxScriptBytes - 1, '#');
  std::ofstream(dir.File("full.script")) << full << "\n";
  struct Row {
    std::string path;
    std::string message;  // empty: loads and passes
  };
  // /dev/zero never ends and has no file size that would give it away, so the limit has to hold
  // while reading.
  const Row rows[] = {
      {dir.File("scripts"), "the script " + dir.File("scripts") + " is a directory"},
      {"/dev/zero", "the script /dev/zero is larger than 1 MB"},
      {dir.File("big.script"), "big.script is larger than 1 MB"},
      {dir.File("missing.script"), "cannot read the script " + dir.File("missing.script")},
      {dir.File("full.script"), ""},  // right at the cap
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    ProcessResult r = Run({"--headless", "--data-dir", dir.File("d"), "--script", row.path});
    if (row.message.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.output;
    } else {
      EXPECT_EQ(r.exitCode, 2) << r.output;
      EXPECT_NE(r.output.find(row.message), std::string::npos) << r.output;
    }
  }
}

TEST_F(Executable, TheDefaultHeadlessRunTellsWhatHappened) {
  // With neither --frames nor a script, a headless run ends by itself after 180 frames, which at
  // 60 frames per second is the 3.00 s in the summary.
  ProcessResult r = Run({"--headless", "--data-dir", dir.File("d")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("180 frames, 3.00 s"), std::string::npos) << r.output;
  // The game starts at the consent screen, which waits for the first launch's answer.
  EXPECT_NE(r.output.find("scene 'Consent'"), std::string::npos) << r.output;
  // No script is given here either, yet the summary reports one click and the label it changed.
  ProcessResult placeholder = Run({"--headless", "--scene", "Placeholder", "--data-dir", dir.File("d")});
  EXPECT_NE(placeholder.output.find("clicks delivered: 1"), std::string::npos) << placeholder.output;
  EXPECT_NE(placeholder.output.find("label: \"Clicked 1 time\""), std::string::npos) << placeholder.output;
  std::ifstream store(dir.File("d/progress.db"));
  EXPECT_TRUE(store.good());  // the saved store lives in --data-dir
  std::ifstream log(dir.File("state/skyfare/skyfare.log"));
  std::string first;
  EXPECT_TRUE(std::getline(log, first));
  // rfind with position 0 can match only at the start of the line, so the marker has to open it.
  EXPECT_EQ(first.rfind("===== run started ", 0), 0u) << first;  // each run is marked
  // The run logs its own peak memory at exit, in whole MB.
  const std::size_t peak = r.output.rfind("Peak memory: ");
  ASSERT_NE(peak, std::string::npos) << r.output;
  // 13 is the length of "Peak memory: ", and atoi stops at the first character after the digits.
  const int mb = std::atoi(r.output.c_str() + peak + 13);
  // Wide bounds: they catch a figure in the wrong unit or a zero, not a change in memory use.
  EXPECT_GT(mb, 5) << r.output.substr(peak);
  EXPECT_LT(mb, 2000) << r.output.substr(peak);
  // The unit must follow the digits directly. For 42 MB it is expected at peak + 13 + 2, so a
  // figure such as 42.5 would fail.
  EXPECT_EQ(r.output.find(" MB", peak), peak + 13 + std::to_string(mb).size()) << r.output.substr(peak);
}

TEST_F(Executable, NoDisplayIsReportedWithAHintAndUnknownScenesAreRefused) {
  // Without --headless the run needs a window, which it cannot open here; the message has to point
  // to the flag that avoids it.
  ProcessResult window = Run({"--frames", "1"});
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_NE(window.output.find("--headless"), std::string::npos) << window.output;

  ProcessResult scene = Run({"--headless", "--scene", "Nowhere"});
  EXPECT_EQ(scene.exitCode, 2);
  // The message names the build list, not every scene that --scene takes: Placeholder is missing
  // from it although other tests open that scene.
  EXPECT_NE(scene.output.find("no scene named 'Nowhere' (build list: Consent, Menu, GamePlay)"), std::string::npos)
      << scene.output;
}

// A window run on SDL's offscreen driver: the same loop as on a display.
TEST_F(Executable, AWindowRunFailsWhenItsScriptDidNotFinishAndF12WritesTheScreenshot) {
  // Does not use Run, because that leaves the video driver unset; here SDL is told to use its
  // offscreen driver. The shared options go in front of those given by each call.
  auto window = [this](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.File("d"), "--size", "320x180"});
    return skyfare::test::RunProcess(SKYFARE_BINARY, args,
                                     {"XDG_STATE_HOME=" + dir.File("state"), "DISPLAY", "WAYLAND_DISPLAY",
                                      "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
                                     dir.File("output.txt"));
  };
  ProcessResult cut = window({"--frames", "5", "--script", Script("frames 3\nwait 60\nexpect scene Consent\n")});
  // Where SDL cannot open even an offscreen window, the test is skipped, since nothing below could
  // be checked.
  if (cut.output.find("cannot open a window") != std::string::npos) GTEST_SKIP() << cut.output;
  EXPECT_EQ(cut.exitCode, 1) << cut.output;
  EXPECT_NE(cut.output.find("test.script:2: wait 60: the run stopped after --frames 5 before the script ended"),
            std::string::npos)
      << cut.output;

  // The same limit of five frames, but this script needs only four, so it finishes and passes.
  ProcessResult shot = window({"--screenshot", dir.File("shot.png"), "--frames", "5", "--script",
                               Script("frames 4\nexpect scene Consent\n")});
  EXPECT_EQ(shot.exitCode, 0) << shot.output;  // checks after the last frame still ran
  EXPECT_NE(shot.output.find("test.script: passed"), std::string::npos) << shot.output;
  // The overlay's figures are logged at the end, with the time the first frame took to show.
  EXPECT_NE(shot.output.find("Frame times: 4 frames, mean "), std::string::npos) << shot.output;
  EXPECT_NE(shot.output.find("First frame shown "), std::string::npos) << shot.output;
  EXPECT_NE(shot.output.find("Peak memory: "), std::string::npos) << shot.output;

  // No --frames this time: the run ends with its script. The last line leaves a frame after the
  // key press.
  ProcessResult keys = window({"--script", Script("frames 2\npress F12\nframes 1\n")});
  EXPECT_EQ(keys.exitCode, 0) << keys.output;
  int pngs = 0;
  // The earlier shot.png was written outside this directory, so only the F12 picture is counted.
  // If the directory does not exist, the iterator throws and the test fails.
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("d/screenshots")))
    pngs += entry.path().extension() == ".png";
  EXPECT_EQ(pngs, 1) << keys.output;
}

}  // namespace
