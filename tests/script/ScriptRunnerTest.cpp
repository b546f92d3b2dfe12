/*
 * Runs text scripts against a small menu scene and checks the status, exit code, message and frame
 * count that come out. Load reads the whole script first and refuses it on a bad line; Advance
 * then works through commands until one needs a frame and returns Running, and the caller steps
 * the world before calling again. RunToEnd does that loop by itself. Exit code 0 means passed, 1 a
 * command that failed while running, and 2 a script that could not be read. The exact frame counts
 * rest on the world's 64 frames a second.
 */
#include "engine/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "support/World.h"
#include "ui/UiFixture.h"

using namespace engine;
using skyfare::test::MakeButton;
using skyfare::test::MakeCanvas;
using skyfare::test::MakeElement;
using skyfare::test::MakePanel;
using skyfare::test::World;
using Status = ScriptRunner::Status;

namespace {

// Writes what the input reads into a label each frame, so scripts can check keys and axes.
struct InputProbe : Behaviour {
  Ref<Text> out;
  int kPresses = 0;
  void Update() override {
    // GetKeyDown is counted while GetKey is only read, so the label tells one press from a key
    // that stays down.
    if (Input::GetKeyDown(KeyCode::K)) ++kPresses;
    // The axis is cut to a whole number: -1 prints as "-1", while -0.5 would print as "0".
    out->text = "K=" + std::to_string(kPresses) +
                " Space=" + (Input::GetKey(KeyCode::Space) ? "held" : "up") +
                " H=" + std::to_string(static_cast<int>(Input::GetAxis("Horizontal")));
  }
};

// A small menu: a Start button (labelled "Start game") that hides the menu and saves.
void BuildTestScene() {
  Canvas& canvas = MakeCanvas();
  Image& menu = MakePanel("Menu", canvas.transform(), {640, 360}, {800, 600});
  MakeElement("Label", menu.transform(), {400, 500}, {400, 50}).AddComponent<Text>("Ready");
  Button& start = MakeButton("Start", menu.transform(), {400, 300}, {200, 80}, "Start game");
  // Each statement leaves a trace that the passing script checks: label text, a hidden object, an
  // int, a string and a float key, the time scale and a log line.
  start.onClick.AddPersistentListener([] {
    GameObject::Find("Label")->GetComponent<Text>()->text = "Clicked";
    GameObject::Find("Menu")->SetActive(false);
    Store::SetInt("Score", 10);
    Store::SetString("Name", "Ann");
    Store::SetFloat("Speed", 2.5f);
    Time::SetTimeScale(0.5f);
    Log::Info("level started");
  });
  // Two buttons share one label, so a click on "Dup" is ambiguous.
  MakeButton("Dup1", canvas.transform(), {100, 100}, {80, 40}, "Dup");
  MakeButton("Dup2", canvas.transform(), {300, 100}, {80, 40}, "Dup");
  MakeButton("Covered", canvas.transform(), {1100, 100}, {80, 40});
  // Has the same centre as "Covered", is larger and is made after it, so a pointer at the button's
  // centre lands on this panel.
  MakePanel("Cover", canvas.transform(), {1100, 100}, {120, 80});
  Text& probe = MakeElement("Probe", canvas.transform(), {640, 20}, {400, 30}).AddComponent<Text>();
  // The probe and its label hang from the canvas, not from the menu, so they go on updating after
  // Start has hidden the menu.
  canvas.gameObject().AddComponent<InputProbe>().out = &probe;
}

struct Script : ::testing::Test {
  World w;
  std::vector<std::string> reports;

  void SetUp() override {
    // The scene has to be registered under its name before it can be loaded by that name.
    w.engine().AddExtraScene("Test", BuildTestScene);
    w.engine().LoadSceneNow("Test");
  }
  ScriptRunner::Options Quiet() {
    ScriptRunner::Options o;
    // The callback stores into the fixture, which must outlive the runner; each view is copied
    // into a string of its own.
    o.report = [this](std::string_view s) { reports.emplace_back(s); };
    return o;
  }
};

TEST_F(Script, APassingScriptRunsEveryCommandAndEndsWithZero) {
  ScriptRunner runner(w.engine(), Quiet());
  // The label is still found and read after its menu was hidden, and a key that was never stored
  // passes a check for 0. The release and axis lines take no frame themselves, so "frames 1" is
  // needed for the probe to rewrite its text before the last check.
  ASSERT_TRUE(runner.Load(R"(# a menu, clicked through
expect scene test            # scene names compare without case
expect active Menu
expect text Label "Ready"
click "Start game"
expect text Label "Clicked"
expect inactive Menu
expect key Score 10
expect key Name "Ann"
expect key Speed 2.5
expect key Missing 0
expect log "started"
expect timescale 0.5

hold Space
press K
expect text Probe "K=1 Space=held H=0"
release Space
axis Horizontal -1
frames 1
expect text Probe "K=1 Space=up H=-1"
wait 0.5
screenshot shot.png
)"));
  EXPECT_EQ(runner.RunToEnd(), Status::Passed);
  EXPECT_EQ(runner.exitCode(), 0);
  // The wait ignores the time scale, which the click set to 0.5: 0.5 s at 64 fps is 32 frames,
  // where scaled time would need 64.
  EXPECT_EQ(runner.frames(), 2u + 1u + 1u + 32u);  // click, press, frames, wait 0.5 s at 64 fps
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.back().find("passed"), std::string::npos);
  EXPECT_EQ(w.CountLogs("screenshot"), 0);  // the runner's sink took the lines
}

TEST_F(Script, AFailedCheckStopsTheScriptAndNamesItsLine) {
  struct Row {
    const char* check;
    const char* expected;  // part of the message after "script:2: <line>: "
  };
  // Each check reads properly but cannot hold in the freshly loaded scene. Nothing clicks Start
  // here, so the label still says "Ready", the time scale is 1 and Score was never stored, which
  // the message reports as a missing key.
  const Row rows[] = {
      {"expect text Label \"Nope\"", "expected \"Nope\", found \"Ready\""},
      {"expect text Menu \"x\"", "expected \"x\", found \"Ready\""},  // the first text under the object
      {"expect active Ghost", "found no object named \"Ghost\""},
      {"expect inactive Menu", "expected inactive, found active"},
      {"expect key Score 11", "expected 11, found no such key"},
      {"expect log \"never said\"", "no log line contains \"never said\""},
      {"expect scene Other", "expected scene \"Other\", found \"Test\""},
      {"expect timescale 2", "expected time scale 2, found 1"},
      {"click Nobody", "no active, interactable button named or labelled \"Nobody\""},
      {"click Dup", "2 buttons match \"Dup\": 'Dup1', 'Dup2'"},
      {"click Covered", "the pointer at its centre reaches 'Cover'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.check);
    // Gives each row an untouched scene, whatever the row before it did.
    w.engine().LoadSceneNow("Test");
    reports.clear();
    ScriptRunner runner(w.engine(), Quiet());
    ASSERT_TRUE(runner.Load(std::string("frames 1\n") + row.check + "\npress K\n", "script"));
    EXPECT_EQ(runner.RunToEnd(), Status::Failed);
    EXPECT_EQ(runner.exitCode(), 1);
    EXPECT_EQ(runner.failedLine(), 2);
    EXPECT_EQ(runner.message(), std::string("script:2: ") + row.check + ": " + row.expected);
    EXPECT_EQ(reports, std::vector<std::string>{runner.message()});
    EXPECT_EQ(runner.frames(), 1u);  // nothing after the failure ran
  }
}

TEST_F(Script, LinesThatCannotBeReadAreRefusedBeforeAnythingRuns) {
  struct Row {
    const char* line;
    const char* error;
  };
  // Covers unknown words, values of the wrong kind or out of range, missing or surplus arguments
  // and an unclosed quote. The message carries just the script name, the line and the reason,
  // without the command text that a failure at run time adds.
  const Row rows[] = {
      {"jump 3", "unknown command 'jump'"},
      {"wait soon", "'soon' is not a number of seconds"},
      {"wait -1", "'-1' is not a number of seconds"},
      {"frames 2.5", "'2.5' is not a number of frames"},
      {"press Hyper", "unknown key 'Hyper'"},
      {"hold", "expected 'hold KEY'"},
      {"axis Horizontal 2", "axis value '2' is not a number from -1 to 1"},
      {"click", "expected 'click NAME'"},
      {"click Two Words", "expected 'click NAME'"},
      {"expect text Label", "expected 'expect text NAME \"TEXT\"'"},
      {"expect colour Label red", "unknown expectation 'colour'"},
      {"expect text Label \"open", "unterminated quote"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ScriptRunner runner(w.engine(), Quiet());
    EXPECT_FALSE(runner.Load(std::string("press K\n# fine so far\n") + row.line + "\n", "demo.txt"));
    EXPECT_EQ(runner.message(), std::string("demo.txt:3: ") + row.error);
    EXPECT_EQ(runner.failedLine(), 3);
    // Advancing a refused script does not start it; it stays Failed, and the exit code stays 2
    // rather than 1.
    EXPECT_EQ(runner.Advance(), Status::Failed);
    EXPECT_EQ(runner.exitCode(), 2);
  }
  ScriptRunner missing(w.engine(), Quiet());
  EXPECT_FALSE(missing.LoadFile("/nonexistent/script.txt"));
  EXPECT_EQ(missing.exitCode(), 2);
}

// Writes "ping" to the log in its tenth frame.
struct LatePing : Behaviour {
  int frames = 0;
  void Update() override {
    // The equality writes the line once only, so the later script lines can be met only by the
    // entry already in the log.
    if (++frames == 10) Log::Info("ping");
  }
};

TEST_F(Script, WaitUntilLogRunsFramesUntilTheLineIsWrittenAndFailsWhenItsTimeRunsOut) {
  w.Create("Pinger").AddComponent<LatePing>();
  ScriptRunner runner(w.engine(), Quiet());
  // The second wait has no time at all, so it passes only if the log is searched before any frame
  // is asked for.
  ASSERT_TRUE(runner.Load("wait until log \"ping\" within 1\nwait until log \"ping\" within 0\nexpect log \"ping\"\n"));
  EXPECT_EQ(runner.RunToEnd(), Status::Passed);
  EXPECT_EQ(runner.frames(), 10u) << "the frames up to the line's, and none for a line already there";

  reports.clear();
  ScriptRunner late(w.engine(), Quiet());
  ASSERT_TRUE(late.Load("wait until log \"pong\" within 0.5\npress K\n", "script"));
  EXPECT_EQ(late.RunToEnd(), Status::Failed);
  EXPECT_EQ(late.message(), "script:1: wait until log \"pong\" within 0.5: no log line contained \"pong\" within 0.5 s");
  EXPECT_EQ(late.frames(), 32u);  // 0.5 s at 64 fps, and nothing after
}

TEST_F(Script, TheCallerDrivesFramesAndScreenshotsGoThroughItsCallback) {
  std::vector<std::string> shots;
  ScriptRunner::Options o = Quiet();
  // Returning false tells the runner that the picture was not written, which fails the script at
  // that line. The list is held by reference and has to outlive the runner.
  o.screenshot = [&shots](const std::string& path) {
    shots.push_back(path);
    return path != "fail.png";
  };
  ScriptRunner runner(w.engine(), o);
  ASSERT_TRUE(runner.Load("frames 2\nscreenshot \"a b.png\"\nscreenshot fail.png\n"));
  int frames = 0;
  // Two calls return Running for "frames 2". The third handles both screenshot lines without
  // needing a frame and ends with the failure, so the loop steps the world twice.
  while (runner.Advance() == Status::Running) {
    w.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(shots, (std::vector<std::string>{"a b.png", "fail.png"}));
  EXPECT_EQ(runner.message(), "script:3: screenshot fail.png: could not write fail.png");
}

TEST_F(Script, AGameThatQuitsFirstFailsTheScript) {
  ScriptRunner runner(w.engine(), Quiet());
  ASSERT_TRUE(runner.Load("frames 1\nwait 10\nexpect active Menu\n"));
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(runner.Advance(), Status::Running);
    w.Step();
  }
  Application::Quit();
  EXPECT_EQ(runner.RunToEnd(), Status::Failed);
  // The quit request is global state and must be cleared before another test runs. The check above
  // is an EXPECT, which does not return early, so this line is reached even if it fails.
  Application::ResetQuit();
  EXPECT_EQ(runner.failedLine(), 2);
  EXPECT_NE(runner.message().find("the game quit before the script ended"), std::string::npos);
}

// Hides its target after a number of its own frames: a panel that closes while it runs.
struct HideLater : Behaviour {
  Ref<GameObject> target;
  int framesLeft = 20;
  void Update() override {
    // Acts only on reaching zero; later frames count on below it and leave the target alone.
    if (--framesLeft == 0) target->SetActive(false);
  }
};

TEST_F(Script, WaitUntilRunsFramesTillTheStateComesAndEnableSwitchesAComponent) {
  auto& timer = w.Create("Timer");
  auto& hide = timer.AddComponent<HideLater>();
  // The timer is an object apart from the menu, so hiding the menu does not stop it.
  hide.target = GameObject::Find("Menu");
  {
    ScriptRunner runner(w.engine(), Quiet());
    // Switched off, the countdown stands; switched on, the menu closes 20 frames later.
    ASSERT_TRUE(runner.Load(
        "disable Timer HideLater\nframes 30\nexpect active Menu\nwait until active Menu within 5\n"
        "enable Timer hidelater\nwait until inactive Menu within 1\nexpect inactive Menu\n"));
    EXPECT_EQ(runner.RunToEnd(), Status::Passed) << runner.message();
    // The 30 frames would have outlasted the 20-frame countdown had the component been running.
    // Its name is matched without regard to case, as "hidelater" shows.
    EXPECT_EQ(runner.frames(), 30u + 20u);  // a state already there runs no frame
  }
  struct Row {
    const char* script;
    int line;
    const char* message;
    std::uint64_t frames;
  };
  // A wait that runs out takes its full time, 0.25 s or 16 frames, while a disable that cannot be
  // done fails before any frame. A missing object counts as inactive for a wait, but disable
  // reports it as not found.
  const Row rows[] = {
      {"wait until active Menu within 0.5\nwait until inactive Menu within 0.25\n", 2,
       "wait until inactive Menu within 0.25: expected 'Menu' inactive within 0.25 s, found it active", 16},
      {"wait until active Ghost within 0.25\n", 1,
       "wait until active Ghost within 0.25: expected 'Ghost' active within 0.25 s, found it inactive", 16},
      {"disable Ghost HideLater\n", 1, "disable Ghost HideLater: found no object named \"Ghost\"", 0},
      {"disable Timer Rigidbody\n", 1, "disable Timer Rigidbody: found no Rigidbody on 'Timer' or under it", 0},
      {"disable Menu RectTransform\n", 1, "disable Menu RectTransform: RectTransform cannot be switched on or off",
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    // The first script left the menu hidden and the timer enabled. A count of 1000 is far beyond
    // the 16 frames a row can take, so the timer cannot hide the menu again during a row.
    hide.framesLeft = 1000;
    hide.target->SetActive(true);
    ScriptRunner runner(w.engine(), Quiet());
    ASSERT_TRUE(runner.Load(row.script, "s"));
    EXPECT_EQ(runner.RunToEnd(), Status::Failed);
    EXPECT_EQ(runner.message(), "s:" + std::to_string(row.line) + ": " + row.message);
    EXPECT_EQ(runner.frames(), row.frames);
  }
  // A missing state word, a wrong keyword, a limit that is no number and missing names are all
  // caught by Load.
  const char* unreadable[] = {"wait until Menu within 1", "wait until active Menu in 1",
                              "wait until active Menu within soon", "enable Timer", "disable"};
  for (const char* line : unreadable) {
    ScriptRunner runner(w.engine(), Quiet());
    EXPECT_FALSE(runner.Load(line, "s")) << line;
  }
}

}  // namespace
