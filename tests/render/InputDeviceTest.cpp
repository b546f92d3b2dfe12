/*
 * Checks the way from SDL events to the engine's input, in two layers. The SdlInput tests hand
 * events straight to the device object and poll it into an InputFrame, with no window involved.
 * The WindowEvents tests push events into SDL's queue, let the window pump them and then step the
 * world, which also covers the overlay, screenshots and fullscreen. SDL's queue and the
 * environment variables belong to the whole process, so the order of the calls around them
 * matters.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "platform/SdlInput.h"
#include "platform/SdlKeyMap.h"
#include "gl/GlRenderer.h"
#include "support/TempDir.h"
#include "support/World.h"

namespace {

using namespace engine;
using engine::detail::SdlInput;

// Fills in the scancode and leaves the key symbol at zero, so the tests depend on the physical
// position of a key and not on the keyboard layout.
SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The frame is cleared first, so what it holds afterwards came from this one poll.
InputFrame PollOnce(SdlInput& in) {
  InputFrame f;
  f.Clear();
  in.Poll(f);
  return f;
}

bool Held(const InputFrame& f, KeyCode k) { return f.held.test(static_cast<std::size_t>(k)); }

TEST(SdlInputTest, KeysMapByPositionAndATapWithinOneFrameStillCounts) {
  SdlInput in;
  in.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W), 100, 100);
  InputFrame f = PollOnce(in);
  EXPECT_TRUE(Held(f, KeyCode::W));
  EXPECT_TRUE(f.keysOrPad);
  EXPECT_FALSE(f.touched);
  // No event came in between. The held state is kept in SdlInput, while the frame is new on each
  // poll.
  EXPECT_TRUE(Held(PollOnce(in), KeyCode::W)) << "held until released";
  in.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_W), 100, 100);
  EXPECT_FALSE(Held(PollOnce(in), KeyCode::W));

  // Down and up between two polls: held for exactly one frame.
  in.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), 100, 100);
  in.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_SPACE), 100, 100);
  EXPECT_TRUE(Held(PollOnce(in), KeyCode::Space));
  EXPECT_FALSE(Held(PollOnce(in), KeyCode::Space));

  struct Row {
    SDL_Scancode code;
    KeyCode key;
  };
  // Includes the places where a plain offset between the two enumerations would fail, keys that
  // share one meaning, and a key that has none.
  const Row rows[] = {
      {SDL_SCANCODE_A, KeyCode::A},
      {SDL_SCANCODE_Z, KeyCode::Z},
      {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_1, KeyCode::Alpha1},  // SDL puts 0 after 9
      {SDL_SCANCODE_9, KeyCode::Alpha9},
      {SDL_SCANCODE_F12, KeyCode::F12},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
      {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
      {SDL_SCANCODE_CAPSLOCK, KeyCode::None},
  };
  for (const auto& r : rows) EXPECT_EQ(detail::KeyFromScancode(r.code), r.key) << SDL_GetScancodeName(r.code);
}

TEST(SdlInputTest, MouseAndTouchDriveThePointerFromTheBottomLeft) {
  SdlInput in;
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 30;
  m.button.y = 10;
  in.HandleEvent(m, 200, 100);
  InputFrame f = PollOnce(in);
  ASSERT_TRUE(f.hasPointer);
  // SDL counts y downwards from the top, the engine upwards from the bottom: 100 - 10 = 90.
  EXPECT_EQ(f.pointer, Vector2(30, 90));
  EXPECT_TRUE(f.pointerButtons[0]);
  // A button press appears both as a pointer button and as a key code.
  EXPECT_TRUE(Held(f, KeyCode::Mouse0));
  EXPECT_TRUE(f.touched);

  // Touches arrive twice: as fingers and as synthesised mouse events, which are ignored.
  SdlInput touch;
  SDL_Event t{};
  t.type = SDL_FINGERDOWN;
  // Any number but the one of the second finger will do; the finger that comes down first owns the
  // pointer.
  t.tfinger.fingerId = 7;
  t.tfinger.x = 0.25f;
  t.tfinger.y = 0.25f;
  touch.HandleEvent(t, 200, 100);
  SDL_Event echo{};
  echo.type = SDL_MOUSEMOTION;
  echo.motion.which = SDL_TOUCH_MOUSEID;
  echo.motion.x = 199;
  echo.motion.y = 0;
  touch.HandleEvent(echo, 200, 100);
  SDL_Event second = t;
  second.tfinger.fingerId = 8;  // a second finger does not steal the pointer
  second.tfinger.x = 0.9f;
  touch.HandleEvent(second, 200, 100);
  f = PollOnce(touch);
  // Finger positions are fractions of the window: 0.25 * 200 = 50 and 100 - 0.25 * 100 = 75. The
  // echo at 199 and the second finger at 0.9 would both have moved x.
  EXPECT_EQ(f.pointer, Vector2(50, 75));
  EXPECT_TRUE(f.pointerButtons[0]);
  EXPECT_TRUE(f.touched);
  EXPECT_FALSE(f.keysOrPad);
  t.type = SDL_FINGERUP;
  touch.HandleEvent(t, 200, 100);
  // Lifting the first finger releases the button, although the second one is still down.
  EXPECT_FALSE(PollOnce(touch).pointerButtons[0]);
}

TEST(SdlInputTest, StickDeadZoneAndRescale) {
  struct Row {
    Sint16 raw;
    float value;
  };
  const Row rows[] = {
      {0, 0.0f},     {6000, 0.0f},                    // inside the dead zone (0.18)
      {-6000, 0.0f}, {32767, 1.0f}, {-32768, -1.0f},  // the extra negative step clamps
      {19660, 0.5f},                                  // 0.6 raw is half way between the dead zone and the rim
  };
  // 19660 is 0.6 of full travel but reads as 0.5, so the output is stretched over the travel
  // outside the dead zone and not just cut off at its edge.
  for (const auto& r : rows) EXPECT_NEAR(SdlInput::StickValue(r.raw), r.value, 1e-3f) << r.raw;
}

// A virtual game controller through SDL itself: stick to the two axes, buttons to the game's keys.
TEST(SdlInputTest, GameControllerStickAndButtons) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SdlInput in;
  SDL_Event e;
  // The update lets SDL notice the attached device and queue the event that the loop below waits
  // for.
  SDL_JoystickUpdate();
  bool added = false;
  while (SDL_PollEvent(&e)) {
    added = added || e.type == SDL_CONTROLLERDEVICEADDED;
    // Passing on the added event is what makes SdlInput open the controller; the count of 1 below
    // depends on it.
    in.HandleEvent(e, 100, 100);
  }
  ASSERT_TRUE(added) << "SDL did not see the virtual joystick as a game controller";
  ASSERT_EQ(in.controllerCount(), 1);
  // A device index is only a place in the current list, so the stick is looked up by its instance
  // id. SDL finds only opened joysticks this way, which means SdlInput has to have opened it
  // already.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL's stick axis is negative when pushed forwards, so the sign must be turned to reach
  // Vertical = +1.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed forwards
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_X, 1);
  // Virtual values take effect only at an update, which also queues the events drained next.
  SDL_JoystickUpdate();
  while (SDL_PollEvent(&e)) in.HandleEvent(e, 100, 100);
  InputFrame f = PollOnce(in);
  EXPECT_NEAR(f.axes[static_cast<std::size_t>(InputSystem::AxisIndex("Horizontal"))], 1.0f, 1e-3f);
  EXPECT_NEAR(f.axes[static_cast<std::size_t>(InputSystem::AxisIndex("Vertical"))], 1.0f, 1e-3f);
  EXPECT_TRUE(Held(f, KeyCode::Space));
  EXPECT_TRUE(Held(f, KeyCode::K));
  EXPECT_TRUE(f.keysOrPad);
  // The virtual stick is still pushed and its buttons are still down. Since no new event arrives,
  // the next poll must stay at rest.
  in.ReleaseAll();
  f = PollOnce(in);
  EXPECT_FALSE(Held(f, KeyCode::Space));
  EXPECT_FALSE(f.keysOrPad) << "a pad at rest is not in use";
  EXPECT_EQ(f.axes[0], 0.0f);

  struct Row {
    SDL_GameControllerButton button;
    KeyCode key;
  };
  // Several buttons may lead to one key, as B and START both do with Escape, while the guide
  // button is deliberately mapped to None.
  const Row rows[] = {
      {SDL_CONTROLLER_BUTTON_A, KeyCode::Space},
      {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
      {SDL_CONTROLLER_BUTTON_X, KeyCode::K},
      {SDL_CONTROLLER_BUTTON_Y, KeyCode::C},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::Q},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::E},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
      {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
      {SDL_CONTROLLER_BUTTON_BACK, KeyCode::R},
      {SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::None},
  };
  for (const auto& r : rows) EXPECT_EQ(detail::KeyFromControllerButton(r.button), r.key) << r.button;

  // The removal arrives as an event as well, so the queue is drained before the count is checked
  // and before the subsystem is shut down.
  SDL_JoystickDetachVirtual(device);
  while (SDL_PollEvent(&e)) in.HandleEvent(e, 100, 100);
  EXPECT_EQ(in.controllerCount(), 0);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

/// Events pushed into SDL's queue reach the engine's input through the window.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the window opens, because SDL picks its video driver when video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = Window::Open(WindowConfig{.width = 160, .height = 90, .vsync = false}, error);
    // Skipping in SetUp also skips the test body, so the tests may use window without a null
    // check.
    if (!window) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  void Frame() {
    // Pumping comes before the step, so that a pushed event counts in the frame that follows. The
    // assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(window->PumpEvents());
    world.Step();
  }
  // Declared before the window so that it outlives it: members are destroyed in reverse order.
  skyfare::test::World world;
  std::unique_ptr<Window> window;
};

TEST_F(WindowEvents, KeysReachInputAndFocusLossReleasesThem) {
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  world.input().Hold(KeyCode::Q);  // other sources are let go too
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  // Only pumped, not stepped: the release must take effect during the pump itself, before another
  // frame runs.
  ASSERT_TRUE(window->PumpEvents());
  EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::Q));
  // The simulated hold is ended too, so that it cannot press Q again in the frame below.
  world.input().Release(KeyCode::Q);
  Frame();
  // The pushed key-down has no matching key-up, so only the loss of focus can have cleared it in
  // the device.
  EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow)) << "the key-up never came, but the key stays released";
}

TEST_F(WindowEvents, F3TogglesTheOverlayAndQuitEndsTheLoop) {
  auto& renderer = world.engine().GetSubsystem<detail::GlRenderer>();
  EXPECT_FALSE(renderer.overlay());
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_F3));
  Frame();
  EXPECT_TRUE(renderer.overlay());
  EXPECT_GT(renderer.stats().uiQuads, 0) << "the overlay draws";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // Called directly because Frame asserts that pumping succeeds, while here the false result is
  // the signal to leave the loop.
  EXPECT_FALSE(window->PumpEvents());
}

TEST_F(WindowEvents, F12WritesATimestampedScreenshot) {
  skyfare::test::TempDir dir;
  // The data directory applies to the whole process; pointing it at a temporary one keeps the
  // screenshot apart from real data.
  Paths::SetDataDir(dir.path());
  world.Step();  // a frame to save
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_F12));
  Frame();
  Paths::SetDataDir("");
  int pngs = 0;
  // Each entry adds 1 only if it ends in .png and its name starts with the prefix; rfind with
  // position 0 can match only at the start.
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("screenshots")))
    pngs += entry.path().extension() == ".png" && entry.path().filename().string().rfind("skyfare-", 0) == 0;
  EXPECT_EQ(pngs, 1);
}

TEST_F(WindowEvents, TheWindowKeysWorkFromAnyInputSource) {
  skyfare::test::TempDir dir;
  Paths::SetDataDir(dir.path());
  auto& renderer = world.engine().GetSubsystem<detail::GlRenderer>();
  // These presses go into the world's input and not through SDL's queue, so the window has to act
  // on the combined input.
  world.input().Press(KeyCode::F3);
  world.input().Press(KeyCode::F12);
  Frame();
  EXPECT_TRUE(renderer.overlay());
  EXPECT_GT(renderer.stats().uiQuads, 0) << "the overlay draws in the frame of the key";
  int pngs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("screenshots")))
    pngs += entry.path().extension() == ".png";
  EXPECT_EQ(pngs, 1) << "the screenshot holds the frame of the key";
  Paths::SetDataDir("");

  // Compared with the state found here, so the test does not assume how the window opened.
  const bool before = window->fullscreen();
  world.input().Press(KeyCode::F11);
  Frame();
  EXPECT_NE(window->fullscreen(), before);
  Frame();  // a key held in the frame before does not go down again
  world.input().Press(KeyCode::F11);
  Frame();
  EXPECT_EQ(window->fullscreen(), before);
}

TEST_F(WindowEvents, FullscreenAndBackLeaveTheViewAtTheWindowsSize) {
  auto& renderer = world.engine().GetSubsystem<detail::GlRenderer>();
  // The window, the renderer and Screen each hold a size, and a change has to reach all of them,
  // or drawing and pointer positions would disagree.
  auto expectFollows = [&](const char* when) {
    EXPECT_EQ(renderer.width(), window->width()) << when;
    EXPECT_EQ(renderer.height(), window->height()) << when;
    EXPECT_EQ(Screen::width(), window->width()) << when;
    EXPECT_EQ(Screen::height(), window->height()) << when;
  };
  // The second round shows that the first left nothing behind that spoils another switch.
  for (int round = 0; round < 2; ++round) {
    world.input().Press(KeyCode::F11);
    Frame();
    // The extra frame lets the key come up, so that the next press counts as a new one, and gives
    // the size change time to arrive.
    Frame();
    EXPECT_TRUE(window->fullscreen());
    expectFollows("fullscreen");
    world.input().Press(KeyCode::F11);
    Frame();
    Frame();
    EXPECT_FALSE(window->fullscreen());
    // The size given when SetUp opened the window, so the windowed size has to be remembered
    // across fullscreen.
    EXPECT_EQ(window->width(), 160) << "back to the windowed size";
    EXPECT_EQ(window->height(), 90);
    expectFollows("windowed");
  }
}

TEST(WindowTest, NoDisplayExplainsAndSuggestsHeadless) {
  skyfare::test::World world;
  // The fixture above sets this variable and leaves it set. With the offscreen driver still
  // chosen, the window could open without a display and the expected error would not appear.
  unsetenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  // Copied before unsetenv, because the pointer from getenv need not stay valid once the
  // environment changes.
  std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  auto window = Window::Open({}, error);
  // Put back before the checks, so that later code in the process finds its display whatever their
  // outcome.
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
