#include "game/scenes/MenuScene.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/Window.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Screen.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameNames.h"
#include "frontend/MenuManager.h"
#include "game/scenes/ConsentScene.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/Theme.h"
#include "support/LayoutFaults.h"
#include "support/World.h"

using engine::GameObject;
using engine::Store;

namespace {

// The game's build list with a stand-in level, so a load into it can be seen without building one.
struct Game {
  skyfare::test::World w;
  std::vector<std::string> opened;

  Game() {
    engine::Application::ResetQuit();
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    engine::SceneManager::AddToBuild(std::string(Vesk::Scenes::Consent), Vesk::BuildConsentScene);
    engine::SceneManager::AddToBuild(std::string(Vesk::Scenes::Menu), Vesk::BuildMenuScene);
    engine::SceneManager::AddToBuild(std::string(Vesk::Scenes::GamePlay),
                                     [] { GameObject::Create("Level"); });
  }
  ~Game() {
    engine::Application::ResetQuit();
    engine::Application::SetUrlOpener({});
    engine::LocalClock::SetSource({});
  }
  void Open(std::string_view scene) {
    w.engine().LoadSceneNow(scene);
    w.Step();
  }
  // Runs script lines against the game, through the same pointer path a player uses.
  void Play(const std::string& script) {
    engine::ScriptRunner runner(w.engine(),
                                {.screenshot = {}, .report = [](std::string_view) {}, .captureLog = false});
    ASSERT_TRUE(runner.Load(script, "test")) << runner.message();
    runner.RunToEnd(100000);
    ASSERT_EQ(runner.status(), engine::ScriptRunner::Status::Passed) << runner.message();
  }
  static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
  const std::string& Scene() const { return engine::SceneManager::GetActiveScene().name; }
};

int Events(const char* name) { return engine::Analytics::CountEvents(name); }

TEST(MenuScene, EveryButtonWithAnEventReportsItBesideItsOwnHandler) {
  struct Row {
    const char* event;
    int presses;
  };
  const Row rows[] = {
      {"UI_Navigation:UserConsent_Panel:PrivacyPolicy_BtnClick", 1},
      {"UI_Navigation:UserConsent_Panel:No_BtnClick", 1},
      {"UI_Navigation:UserConsent_Panel:Yes_BtnClick", 0},
      {"UI_Navigation:Main_Menu_Screen:Play_BtnClick", 1},
      {"UI_Navigation:Level_Selection_Screen:Back_BtnClick", 1},
      {"UI_Navigation:Main_Menu_Screen:MoreApps_BtnClick", 1},
      {"UI_Navigation:Main_Menu_Screen:PrivacyPolicy_BtnClick", 1},
      {"UI_Navigation:Main_Menu_Screen:Exit_BtnClick", 2},
      {"UI_Navigation:Exit_Panel:No_BtnClick", 1},
      {"UI_Navigation:Exit_Panel:Yes_BtnClick", 1},
  };
  std::vector<int> before;
  for (const Row& r : rows) before.push_back(Events(r.event));
  Game g;
  g.Open(Vesk::Scenes::Consent);
  g.Play(
      "frames 1\nclick PrivacyPolicy\nclick No\nwait 7.6\nexpect scene Menu\nframes 1\nclick Later\n"
      "click Play\nexpect active LevelSelectionPanel\nclick LevelBack\nexpect active MenuPanel\n"
      "click MoreGames\nclick Privacy\nclick Exit\nclick QuitNo\nclick Exit\nclick QuitYes\n");
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(Events(rows[i].event) - before[i], rows[i].presses) << rows[i].event;
  // Each button's own handler ran as well.
  EXPECT_EQ(Store::GetInt(Vesk::Keys::UserConsent), 0);
  EXPECT_EQ(g.opened, (std::vector<std::string>{"https://skyfare.example.com/privacy",
                                                "https://apps.example.com/developer/skyfare-makers",
                                                "https://skyfare.example.com/privacy"}));
  EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// Every label inside its box and every control inside the window, on each panel, in each shape,
// and in a window held upright no text smaller than the caption size: the panels lay out for it.
TEST(MenuScene, TextStaysInsideItsBoxAndControlsInsideTheWindowInEveryShape) {
  const skyfare::test::LayoutRules rules{.minTallText = Vesk::Ui::Type::Caption};
  for (const skyfare::test::WindowShape size : skyfare::test::kWindowShapes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    Game g;
    g.Open(Vesk::Scenes::Consent);
    EXPECT_TRUE(Game::Shown("TermsPanel"));
    EXPECT_EQ(skyfare::test::LayoutFaults(size.width, size.height, rules), std::vector<std::string>{});
    g.Open(Vesk::Scenes::Menu);
    auto* menu = engine::FindObjectOfType<Vesk::MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Game::Shown("DailyRewardPanel"));
    EXPECT_EQ(skyfare::test::LayoutFaults(size.width, size.height, rules), std::vector<std::string>{})
        << "main menu and daily reward";
    using Show = void (Vesk::MenuManager::*)();
    for (Show show : {&Vesk::MenuManager::ShowLevelSelection, &Vesk::MenuManager::OnClickSetting,
                      &Vesk::MenuManager::OnclickStore, &Vesk::MenuManager::ShowQuit,
                      &Vesk::MenuManager::ShowMenu, &Vesk::MenuManager::LoadGamePlay}) {
      (menu->*show)();
      g.w.Step(2);
      EXPECT_EQ(skyfare::test::LayoutFaults(size.width, size.height, rules), std::vector<std::string>{});
    }
  }
}

// The store's messages and the video prompt with the longest texts it shows.
TEST(MenuScene, TheStoreMessagesAndTheVideoPromptFitEveryShape) {
  Game g;
  g.Open(Vesk::Scenes::Menu);
  g.Play("click Later\nclick Store\nclick Next\nclick Buy\nexpect active StoreDialogue\nclick FreeUnlock\n");
  const skyfare::test::LayoutRules rules{.minTallText = Vesk::Ui::Type::Caption};
  for (const skyfare::test::WindowShape size : skyfare::test::kWindowShapes)
    EXPECT_EQ(skyfare::test::LayoutFaults(size.width, size.height, rules), std::vector<std::string>{});
}

// A window turned between shapes (F11, a resize) lays the same panel out again at once: a phone's
// column of buttons in a tall window, the desktop's row in a wide one.
TEST(MenuScene, AWindowTurnedBetweenShapesLaysThePanelsOutAgain) {
  Game g;
  g.Open(Vesk::Scenes::Menu);
  g.Play("click Later\n");
  auto rectOf = [](const char* name) { return GameObject::Find(name)->GetComponent<engine::Button>()->screenRect(); };
  auto& ui = engine::UiSystem::Get();
  for (int turn = 0; turn < 2; ++turn) {
    ui.Layout(1280, 720);
    EXPECT_FLOAT_EQ(rectOf("MoreGames").center().y, rectOf("Exit").center().y) << "one row";
    EXPECT_NEAR(rectOf("Play").height, 104.0f, 0.01f);
    ui.Layout(720, 1280);
    EXPECT_LT(rectOf("Exit").center().y, rectOf("Share").center().y) << "two rows";
    EXPECT_NEAR(rectOf("Play").height, 124.0f, 0.01f) << "laid out on the tall reference at full size";
    EXPECT_GT(rectOf("Settings").yMin(), 200.0f) << "the column stays above the bottom rows";
  }
}

// The menu's camera keeps the reference's width in view in any wide or 4:3 window; upright it
// keeps 68 % of it, so the store's showcase fills more of a phone's narrow screen.
TEST(MenuScene, TheShowcaseCameraKeepsItsWidthAndZoomsInUpright) {
  struct Row {
    int width, height;
    float widthShare;
  };
  const Row rows[] = {{1280, 720, 1.0f}, {1920, 1080, 1.0f}, {800, 600, 1.0f}, {720, 1280, 0.68f}, {1080, 1920, 0.68f}};
  Game g;
  g.Open(Vesk::Scenes::Menu);
  auto* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const float reference = std::tan(30.0f * engine::Mathf::kDeg2Rad) * 1280.0f / 720.0f;
  for (const Row& row : rows) {
    engine::Screen::SetSize(row.width, row.height);
    g.w.Step();
    const float across = std::tan(camera->fieldOfView * 0.5f * engine::Mathf::kDeg2Rad) * engine::Screen::aspect();
    EXPECT_NEAR(across / reference, row.widthShare, 1e-3f) << row.width << "x" << row.height;
  }
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

TEST(MenuScene, TheDailyRewardComesOnANewDayAndItsClaimUnlocksTheNextLevel) {
  Game g;
  engine::LocalDateTime now{2026, 3, 10, 9, 0, 0};
  engine::LocalClock::SetSource([&now] { return now; });
  g.Open(Vesk::Scenes::Menu);
  g.Play("expect active DailyRewardPanel\nclick Later\nexpect inactive DailyRewardPanel\n");
  EXPECT_EQ(Store::GetInt(Vesk::Keys::UnlockLevel), 1);

  g.Open(Vesk::Scenes::Menu);  // the same day
  EXPECT_FALSE(Game::Shown("DailyRewardPanel"));

  now.day = 11;
  g.Open(Vesk::Scenes::Menu);
  g.Play(
      "expect active DailyRewardPanel\nclick Claim\nexpect inactive DailyRewardPanel\n"
      "click Play\nexpect key CurrentLevel 2\n");
  EXPECT_EQ(Store::GetInt(Vesk::Keys::UnlockLevel), 2);
  EXPECT_EQ(Store::GetString(Vesk::Keys::LastDateTime), now.ToText());
}

TEST(MenuScene, CoinsBuyAVehicleAndRidingItStartsTheLevelWithIt) {
  Game g;
  Store::SetInt(Vesk::Keys::TotalCash, 1500);
  g.Open(Vesk::Scenes::Menu);
  g.Play(
      "click Later\nclick Store\nclick Next\nexpect text VehicleName \"Red Comet\"\nclick Buy\n"
      "expect text StoreMessage \"Purchased!\"\nexpect text VehiclePrice \"Purchased\"\n"
      "expect key TotalCash 0\nexpect key PlayerLock1 1\nclick Buy\n");
  EXPECT_EQ(Store::GetInt(Vesk::Keys::SelectedPlayer), 1);
  EXPECT_EQ(g.Scene(), "GamePlay");
}

TEST(MenuScene, TheFreeCoinsButtonShowsItsMessageAndPaysOnlyForAWatchedVideo) {
  Game g;
  engine::Advertising::Get().settings = {.fill = true, .loadDelay = 1.0f, .videoLength = 5.0f};
  g.Open(Vesk::Scenes::Menu);
  g.Play(
      "click Later\nclick Store\nexpect text CoinsBadge \"100\"\nclick FreeCoins\n"
      "expect text StoreMessage \"Watch to Get Cash\"\nexpect active WatchVideoPrompt\n"
      "expect text PromptReward \"Watch a video to get 100 coins.\"\n"
      // Refused, or closed before its end, it pays nothing.
      "click Cancel\nexpect key TotalCash 100\nexpect text CoinsBadge \"100\"\n"
      "click FreeCoins\nwait 1.5\nclick Watch\nframes 2\nclick \"Close Video\"\nexpect key TotalCash 100\n"
      // Watched to its end: 100 coins, saved whole, and the balance on the screen follows.
      "expect active WatchVideoPrompt\nwait 1.5\nclick Watch\nwait 6\nexpect inactive WatchVideoPrompt\n"
      "expect key TotalCash 200\nexpect text CoinsBadge \"200\"\n"
      "click FreeCoins\nwait 1.5\nclick Watch\nwait 6\nexpect key TotalCash 300\n");
  EXPECT_EQ(Store::GetInt(Vesk::Keys::TotalCash, -1), 300);  // saved as an integer
}

TEST(MenuScene, LockedLevelsLookLockedAndTheVideoOfferGoesOnceEveryLevelIsOpen) {
  struct Row {
    int unlocked;
    bool offered;
  };
  for (const Row r : {Row{3, true}, Row{15, false}}) {
    Game g;
    engine::Advertising::Get();  // the ads SDK is present, as in the game
    Store::SetInt(Vesk::Keys::UnlockLevel, r.unlocked);
    g.Open(Vesk::Scenes::Menu);
    if (GameObject* daily = GameObject::Find("DailyRewardPanel")) daily->SetActive(false);
    g.Play("click Play\nframes 1\n");
    EXPECT_EQ(Game::Shown("UnlockVideo"), r.offered) << r.unlocked;
    auto face = [](int level) {
      const engine::Color c =
          GameObject::Find("Level " + std::to_string(level))->GetComponent<engine::Image>()->color;
      return c.r + c.g + c.b;
    };
    EXPECT_EQ(face(r.unlocked), face(1));
    if (r.unlocked < 15) {
      EXPECT_LT(face(r.unlocked + 1), face(1)) << "a locked level is dimmed";
    }
  }
}

// A gamepad through SDL itself: a virtual controller attached in the test drives the menu's
// focus from the window's event pump, as a real pad would.
TEST(MenuScene, AGamepadWalksTheMenusWithTheStickAAndB) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // An offscreen window never has the focus, and SDL holds pads back from unfocused windows.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Game g;
  std::string error;
  std::unique_ptr<engine::Window> window =
      engine::Window::Open(engine::WindowConfig{.width = 320, .height = 180, .vsync = false}, error);
  if (!window) GTEST_SKIP() << "no OpenGL context offscreen: " << error;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = nullptr;
  auto frame = [&](int n = 1) {
    for (int i = 0; i < n; ++i) {
      SDL_JoystickUpdate();
      ASSERT_TRUE(window->PumpEvents());
      g.w.Step();
    }
  };
  auto button = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    frame(2);
    SDL_JoystickSetVirtualButton(pad, b, 0);
    frame(2);
  };
  auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(pad, axis, value);
    frame(2);
    SDL_JoystickSetVirtualAxis(pad, axis, 0);
    frame(2);
  };
  Store::SetInt(Vesk::Keys::UnlockLevel, 3);
  g.Open(Vesk::Scenes::Menu);
  frame(2);
  auto* nav = engine::FindObjectOfType<Vesk::Ui::FocusNavigator>();
  ASSERT_NE(nav, nullptr);
  auto focused = [&] { return nav->focused() ? nav->focused()->gameObject().name : std::string("none"); };

  ASSERT_EQ(g.w.CountLogs("Game controller connected"), 1);
  pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  button(SDL_CONTROLLER_BUTTON_A);  // the first press shows the ring on the daily reward's claim
  EXPECT_EQ(focused(), "Claim");
  stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_EQ(focused(), "Later");
  button(SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(Game::Shown("DailyRewardPanel"));
  EXPECT_EQ(focused(), "Play");  // the ring moves on to the screen underneath
  button(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Game::Shown("LevelSelectionPanel"));
  EXPECT_EQ(focused(), "Level 1");
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the pad's cross moves the ring too
  EXPECT_EQ(focused(), "Level 6");
  stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_EQ(focused(), "Level 7");
  button(SDL_CONTROLLER_BUTTON_A);  // locked: the selection stays on the highest unlocked level
  EXPECT_EQ(Store::GetInt(Vesk::Keys::CurrentLevel), 3);
  button(SDL_CONTROLLER_BUTTON_B);  // back to the main menu
  EXPECT_TRUE(Game::Shown("MenuPanel"));
  EXPECT_FALSE(Game::Shown("LevelSelectionPanel"));
  button(SDL_CONTROLLER_BUTTON_B);  // and on the main menu, the quit confirmation
  EXPECT_TRUE(Game::Shown("QuitPanel"));
  EXPECT_EQ(focused(), "QuitNo");  // it opens on staying
  button(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Game::Shown("MenuPanel"));
  EXPECT_FALSE(engine::Application::IsQuitRequested());

  SDL_JoystickDetachVirtual(device);
}

}  // namespace
