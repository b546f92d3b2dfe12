/*
 * Tests the components that scene buttons call: GAListener turns each press into a named analytics
 * event, and AdsListener's hooks have no effect. The first test goes the whole way from a mouse
 * click through the button to the recorded event; the second calls the reporting methods directly
 * and compares names. Events land in the static Analytics store, so the fixture clears it around
 * every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "presentation/AdsListener.h"
#include "presentation/GAListener.h"
#include "support/World.h"

using engine::Analytics;
using engine::GameObject;
using skyfare::test::World;
using Vesk::GAListener;

namespace {

struct AnalyticsHooks : ::testing::Test {
  // The World member is built before this body runs and destroyed after the destructor's body, so
  // both resets happen while it exists.
  AnalyticsHooks() { Analytics::Reset(); }
  ~AnalyticsHooks() override { Analytics::Reset(); }
  World w;
};

TEST_F(AnalyticsHooks, ABoundButtonSendsOneEventPerPressBesideItsOwnHandler) {
  auto& canvas = w.Create("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& go = w.Create("Resume", &canvas.transform());
  // Anchored at the middle with no offset, so the click at 640, 360, the centre of a 1280 x 720
  // screen, lands on it.
  go.AddComponent<engine::RectTransform>().Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 80.0f});
  go.AddComponent<engine::Image>();
  auto& button = go.AddComponent<engine::Button>();
  struct Handler : engine::Behaviour {
    int presses = 0;
    void OnClickResume() { ++presses; }
  };
  auto& own = go.AddComponent<Handler>();
  // Added before the analytics binding, which must join this listener and not replace it.
  button.onClick.AddPersistentListener(engine::Action::Bind(&own, &Handler::OnClickResume));
  auto& analytics = w.Create("Analytics").AddComponent<GAListener>();
  analytics.BindTo(button, &GAListener::PauseResume_BtnClick);
  // The test never calls Initialize itself; the listener has done it by now. Without that the
  // event would be dropped.
  EXPECT_EQ(Analytics::InitializeCount(), 1);

  w.input().Click({640.0f, 360.0f});
  w.Step(3);
  EXPECT_EQ(own.presses, 1);
  ASSERT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(Analytics::Events()[0].name, "UI_Navigation:Pause_Panel:Resume_BtnClick");
  EXPECT_EQ(Analytics::Events()[0].value, 0.0f);
}

TEST_F(AnalyticsHooks, EveryMethodSendsItsOwnName) {
  auto& ga = w.Create("Analytics").AddComponent<GAListener>();
  // Pairs each method pointer with its full event name. A new reporting method needs its own row,
  // as nothing here finds methods by itself. Prefixes don't carry over: PauseResume_BtnClick
  // reports "Resume_BtnClick" under Pause_Panel.
  const std::vector<std::pair<GAListener::Report, std::string>> table = {
      {&GAListener::Play_BtnClick, "UI_Navigation:Main_Menu_Screen:Play_BtnClick"},
      {&GAListener::MoreApps_BtnClick, "UI_Navigation:Main_Menu_Screen:MoreApps_BtnClick"},
      {&GAListener::RateUs_BtnClick, "UI_Navigation:Main_Menu_Screen:RateUs_BtnClick"},
      {&GAListener::PrivacyPolicy_BtnClick, "UI_Navigation:Main_Menu_Screen:PrivacyPolicy_BtnClick"},
      {&GAListener::Exit_BtnClick, "UI_Navigation:Main_Menu_Screen:Exit_BtnClick"},
      {&GAListener::Back_BtnClick, "UI_Navigation:Level_Selection_Screen:Back_BtnClick"},
      {&GAListener::PauseResume_BtnClick, "UI_Navigation:Pause_Panel:Resume_BtnClick"},
      {&GAListener::PauseMainMenu_BtnClick, "UI_Navigation:Pause_Panel:MainMenu_BtnClick"},
      {&GAListener::PauseRestart_BtnClick, "UI_Navigation:Pause_Panel:Restart_BtnClick"},
      {&GAListener::LevelCompleteNext_BtnClick, "UI_Navigation:LevelComplete_Panel:Next_BtnClick"},
      {&GAListener::LevelCompleteMainMenu_BtnClick, "UI_Navigation:LevelComplete_Panel:MainMenu_BtnClick"},
      {&GAListener::LevelCompleteRestart_BtnClick, "UI_Navigation:LevelComplete_Panel:Restart_BtnClick"},
      {&GAListener::LevelFailedMainMenu_BtnClick, "UI_Navigation:LevelFailed_Panel:MainMenu_BtnClick"},
      {&GAListener::LevelFailedRestart_BtnClick, "UI_Navigation:LevelFailed_Panel:Restart_BtnClick"},
      {&GAListener::ExitYes_BtnClick, "UI_Navigation:Exit_Panel:Yes_BtnClick"},
      {&GAListener::ExitNo_BtnClick, "UI_Navigation:Exit_Panel:No_BtnClick"},
      {&GAListener::UserConsentYes_BtnClick, "UI_Navigation:UserConsent_Panel:Yes_BtnClick"},
      {&GAListener::UserConsentNo_BtnClick, "UI_Navigation:UserConsent_Panel:No_BtnClick"},
      {&GAListener::UserConsentPrivacyPolicy_BtnClick, "UI_Navigation:UserConsent_Panel:PrivacyPolicy_BtnClick"},
  };
  for (const auto& [report, name] : table) {
    (ga.*report)();
    // Must stop the test on failure, since back() on an empty list is undefined.
    ASSERT_FALSE(Analytics::Events().empty());
    EXPECT_EQ(Analytics::Events().back().name, name);
    EXPECT_EQ(Analytics::Events().back().value, 0.0f);
  }
  // The loop looks only at the newest event, so a method that sent an extra one before the right
  // one would slip through without this total.
  EXPECT_EQ(Analytics::Events().size(), table.size());
}

TEST_F(AnalyticsHooks, AdsHooksDoNothing) {
  auto& ads = w.Create("Ads").AddComponent<Vesk::AdsListener>();
  // The list's type is deduced from its entries, so every hook in it must have the same signature.
  for (auto hook : {&Vesk::AdsListener::RequestIntSelection, &Vesk::AdsListener::RequestIntGameplay,
                    &Vesk::AdsListener::MainMenuPlay, &Vesk::AdsListener::NextLevelSelectoion,
                    &Vesk::AdsListener::RequectRect, &Vesk::AdsListener::CallingRect, &Vesk::AdsListener::DestroyRect,
                    &Vesk::AdsListener::LevelFailed, &Vesk::AdsListener::Pause, &Vesk::AdsListener::LevelComplete})
    (ads.*hook)();
  EXPECT_TRUE(Analytics::Events().empty());
  // No GAListener initialises analytics here, and an event sent too early is dropped with a log
  // line. The empty log therefore says more than the empty event list alone.
  EXPECT_TRUE(w.logs().empty());
}

}  // namespace
