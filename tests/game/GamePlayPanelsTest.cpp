#include "game/scenes/GamePlayPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "flow/LevelFlowFixture.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/Theme.h"
#include "gameplay/BikeCheckPointsManager.h"
#include "support/LayoutFaults.h"

using engine::Store;
using engine::Time;
using skyfare::test::kLevelSeconds;
using skyfare::test::LevelFlow;
namespace Keys = Vesk::Keys;

namespace {

constexpr const char* kLongObjective =
    "Pick up the two riders waiting at the yellow ring beside the fountain, take them across the bridge and "
    "drop them at the market before the clock runs out.";

/// The gameplay scene with the game's own panels, on the headless 1280x720 screen.
struct Panels : ::testing::Test, LevelFlow {
  Vesk::GamePlayPanels p;

  Panels() {
    build = [this] {
      skyfare::test::MakeClickAudio();
      auto& gc = engine::GameObject::Create("GameController").AddComponent<Vesk::GameController>();
      // A route that never starts, only to receive the appreciation and tutorial panels.
      auto& route = engine::GameObject::Create("Route");
      route.SetActive(false);
      p = Vesk::BuildGamePlayPanels(gc, {.route = &route.AddComponent<Vesk::BikeCheckPointsManager>(),
                                         .focus = &Vesk::Ui::AddFocusNavigator()});
      skyfare::test::AddLevelsAndBike(gc);
      gc.levelController.Levels[2].objective = kLongObjective;
    };
  }

  static bool Up(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
  /// Presses the button where a player would: the pointer at its centre on the screen.
  void Press(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    engine::UiSystem::Get().Layout(1280, 720);  // as the pointer's frame will
    const engine::Rect r = button->screenRect();
    ASSERT_GT(r.width, 0.0f) << button->gameObject().name << " is not on the screen";
    Tap(r.center());
  }
  /// The scene at `level`, in the first frame its panels show.
  void Show(int level, int unlocked = 1) { Open(level, unlocked); }
  void Key(engine::KeyCode key) {
    w.input().Press(key);
    w.Step(2);
  }
  static std::string Unwrapped(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
  }
};

TEST_F(Panels, BriefingOkPauseResumeCompleteAndNextThroughTheButtons) {
  Show(3, 3);
  ASSERT_TRUE(Up(p.briefing));
  EXPECT_EQ(p.briefingTitle->text, "Level 3");
  // The long objective is wrapped to fit the briefing, and shortened on the HUD's corner.
  EXPECT_EQ(Unwrapped(p.objective->text), kLongObjective);
  EXPECT_NE(p.objective->text.find('\n'), std::string::npos);
  EXPECT_EQ(Unwrapped(p.hudObjective->text).rfind("Pick up the two riders", 0), 0u) << p.hudObjective->text;

  Press(p.ok);
  ASSERT_TRUE(Up(p.hud));
  EXPECT_FALSE(Up(p.briefing));
  EXPECT_EQ(p.countdown->text, "00 : 29");
  PlayFor(5.0f);
  Press(p.pauseButton);
  ASSERT_TRUE(Up(p.pause));
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  Press(p.resume);
  ASSERT_TRUE(Up(p.hud));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(engine::Analytics::CountEvents("UI_Navigation:Pause_Panel:Resume_BtnClick"), 1);

  WinLevel();
  ASSERT_TRUE(Up(p.complete));
  EXPECT_EQ(p.coins->text, "+1000 coins");
  EXPECT_EQ(p.total->text, "Total 1000 coins");
  EXPECT_FALSE(Up(p.rate));
  ASSERT_TRUE(Up(&p.next->gameObject()));

  // Next: the loading panel covers the screen and its bar follows the load to the new scene.
  Press(p.next);
  ASSERT_TRUE(Up(p.loading));
  EXPECT_EQ(engine::Analytics::CountEvents("UI_Navigation:LevelComplete_Panel:Next_BtnClick"), 1);
  std::vector<float> bar;
  for (int frame = 0; frame < 30 && Up(p.loading); ++frame) {
    bar.push_back(p.loadingFill->anchorMax.x);
    w.Step();
  }
  ASSERT_GE(bar.size(), 3u);
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GT(bar.back(), bar.front());
  EXPECT_LE(bar.back(), 1.0f);
  w.Step(2);  // the builder has refilled `p` with the new scene's panels; they start now
  ASSERT_TRUE(Up(p.briefing)) << "the new scene's panels";
  EXPECT_EQ(p.briefingTitle->text, "Level 4");
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 4);
}

TEST_F(Panels, TheLastLevelOffersNoNextAndTheRatingRequestIsModalOverTheResult) {
  struct Row {
    int level;
    bool next, rate;
  };
  for (const Row row : {Row{15, false, false}, Row{4, true, true}, Row{5, true, false}}) {
    Store::SetInt(Keys::IsRated, 0);
    Show(row.level, 15);
    Press(p.ok);
    WinLevel();
    ASSERT_TRUE(Up(p.complete)) << "level " << row.level;
    EXPECT_EQ(Up(&p.next->gameObject()), row.next) << "level " << row.level;
    EXPECT_EQ(Up(p.rate), row.rate) << "level " << row.level;
    if (!row.rate) continue;
    // The request lies over the result: a press on Replay under it does nothing.
    Press(p.completeRestart);
    EXPECT_FALSE(gc()->IsLeaving());
    Press(p.rateYes);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(Store::GetInt(Keys::IsRated), 1);
    EXPECT_FALSE(Up(p.rate));
    Press(p.completeRestart);
    EXPECT_TRUE(gc()->IsLeaving());
    w.StepSeconds(0.5f);
  }
}

TEST_F(Panels, TheKeyboardPlaysThroughTheBriefingTheRatingRequestAndTheResult) {
  using engine::KeyCode;
  Show(4, 15);
  Key(KeyCode::Return);  // the first key only shows the focus ring, on OK
  EXPECT_TRUE(Up(p.briefing));
  Key(KeyCode::Return);
  ASSERT_TRUE(Up(p.hud));
  // In play the pause button is left out, so the arrows only drive; Escape pauses and resumes.
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  EXPECT_TRUE(Up(p.hud));
  Key(KeyCode::Escape);
  EXPECT_TRUE(Up(p.pause));
  Key(KeyCode::Escape);
  ASSERT_TRUE(Up(p.hud));

  WinLevel();
  ASSERT_TRUE(Up(p.rate));
  Key(KeyCode::Escape);  // the request's Later
  EXPECT_FALSE(Up(p.rate));
  EXPECT_TRUE(Up(p.complete));
  Key(KeyCode::Return);
  Key(KeyCode::Return);  // the ring starts on Next
  EXPECT_TRUE(gc()->IsLeaving());
  w.StepSeconds(0.5f);
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 5);
}

TEST_F(Panels, TheTimeOutPromptTakesEveryPressAndItsVideoCoversTheScreen) {
  Show(2);
  Press(p.ok);
  PlayFor(kLevelSeconds + 0.5f);
  ASSERT_TRUE(Up(p.prompt));
  EXPECT_TRUE(Up(p.hud));
  EXPECT_EQ(gc()->videoADHandler->TitleText->text, "Watch Video");
  Press(p.pauseButton);
  EXPECT_FALSE(Up(p.pause));
  EXPECT_TRUE(Up(p.prompt));

  // The first video loads while the prompt is up; closed early through its own button, it pays nothing.
  w.StepSeconds(0.6f);
  Press(p.watch);
  ASSERT_TRUE(ads.IsShowing());
  w.Step();
  auto* close = ads.overlay()->transform().Find(engine::Advertising::kCloseButtonName);
  ASSERT_NE(close, nullptr);
  engine::UiSystem::Get().Layout(1280, 720);
  Tap(close->gameObject().GetComponent<engine::Button>()->screenRect().center());
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_TRUE(Up(p.prompt));
  EXPECT_EQ(Time::TimeScale(), 0.0f);

  // Watched to the end it gives the time back.
  w.StepSeconds(0.6f);
  Press(p.watch);
  w.StepSeconds(3.1f);
  EXPECT_FALSE(Up(p.prompt));
  EXPECT_TRUE(Up(p.hud));
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  PlayFor(kLevelSeconds + 60.0f + 0.5f);
  ASSERT_TRUE(Up(p.prompt));
  Press(p.cancel);
  ASSERT_TRUE(Up(p.failed));
  Press(p.failedRestart);
  EXPECT_EQ(engine::Analytics::CountEvents("UI_Navigation:LevelFailed_Panel:Restart_BtnClick"), 1);
  w.StepSeconds(0.5f);
  EXPECT_TRUE(Up(p.briefing));
  EXPECT_EQ(Store::GetInt(Keys::CurrentLevel), 2);
}

TEST_F(Panels, EveryPanelKeepsItsTextsAndButtonsInsideAnyWindow) {
  Show(3, 3);
  const std::vector<engine::Ref<engine::GameObject>> layers = {p.hud,  p.briefing, p.pause,   p.complete, p.failed,
                                                               p.rate, p.prompt,   p.loading, p.tutorial, p.appreciation};
  gc()->videoADHandler->CallWatchVideoAd("Watch Video", "Watch video ad to get more time!", {});
  for (const auto& layer : layers) {
    ASSERT_TRUE(layer);
    for (const auto& other : layers)
      if (other) other->SetActive(other == layer);
    // The tutorial's three steps share its frame; each must fit.
    for (engine::Transform* step : p.tutorial->transform().children()) step->gameObject().SetActive(true);
    w.Step();
    // Every element in the window, not only the buttons; in a tall window no text below the caption size.
    const skyfare::test::LayoutRules rules{.everyRect = true, .minTallText = Vesk::Ui::Type::Caption};
    for (const skyfare::test::WindowShape size : skyfare::test::kWindowShapes)
      EXPECT_EQ(skyfare::test::LayoutFaults(size.width, size.height, rules, &layer->transform()),
                std::vector<std::string>{})
          << layer->name;
  }
}

TEST_F(Panels, TheHudLeavesTheDrivingControlsClear) {
  Show(2);
  Press(p.ok);
  engine::Transform& controls = Vesk::Kit::Canvas({.name = "HudCanvas", .followsShape = true}).transform();
  Vesk::Kit::DrivingControls(controls);
  w.Step();
  for (const auto& [width, height] : {std::pair{1280, 720}, {720, 1280}, {800, 600}}) {
    engine::UiSystem::Get().Layout(width, height);
    std::vector<engine::Transform*> stack{&controls};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      for (engine::Transform* c : t->children()) stack.push_back(c);
      const auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
      if (!rect || !t->gameObject().activeInHierarchy() || !t->gameObject().GetComponent<engine::Image>()) continue;
      const engine::Rect control = rect->screenRect();
      for (engine::Transform* mine : p.hud->transform().children()) {
        const engine::Rect r = mine->gameObject().GetComponent<engine::RectTransform>()->screenRect();
        EXPECT_FALSE(r.Overlaps(control)) << mine->gameObject().name << " covers " << t->gameObject().name << " at " << width << "x"
                           << height;
      }
    }
  }
}


TEST_F(Panels, EachWayOutReportsItsOwnButton) {
  enum class From { Pause, Won, Lost };
  struct Row {
    From from;
    engine::Ref<engine::Button> Vesk::GamePlayPanels::*button;
    const char* event;
  };
  const Row rows[] = {
      {From::Pause, &Vesk::GamePlayPanels::pauseRestart, "UI_Navigation:Pause_Panel:Restart_BtnClick"},
      {From::Pause, &Vesk::GamePlayPanels::pauseHome, "UI_Navigation:Pause_Panel:MainMenu_BtnClick"},
      {From::Won, &Vesk::GamePlayPanels::completeRestart, "UI_Navigation:LevelComplete_Panel:Restart_BtnClick"},
      {From::Won, &Vesk::GamePlayPanels::completeHome, "UI_Navigation:LevelComplete_Panel:MainMenu_BtnClick"},
      {From::Lost, &Vesk::GamePlayPanels::failedHome, "UI_Navigation:LevelFailed_Panel:MainMenu_BtnClick"},
  };
  for (const Row& row : rows) {
    Show(2);
    Press(p.ok);
    switch (row.from) {
      case From::Pause: Press(p.pauseButton); break;
      case From::Won: WinLevel(); break;
      case From::Lost:
        PlayFor(kLevelSeconds + 0.5f);
        Press(p.cancel);
        break;
    }
    const std::size_t before = engine::Analytics::Events().size();
    Press(p.*row.button);
    EXPECT_TRUE(gc()->IsLeaving()) << row.event;
    ASSERT_EQ(engine::Analytics::Events().size(), before + 1) << row.event;
    EXPECT_EQ(engine::Analytics::Events().back().name, row.event);
    w.StepSeconds(0.5f);
  }
}

}  // namespace
