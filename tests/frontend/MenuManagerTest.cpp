/*
 * Tests the main menu: first-run defaults, audio switches, panel changes, the back key, quitting,
 * the delayed load of the level and the opening of web addresses. Tests call the handlers directly
 * or press Escape, then compare the shown panels, the Store, the time scale and the click sound.
 * The fixture redirects opened addresses into a list and undoes its global changes when it is
 * destroyed.
 */
#include "frontend/MenuManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "frontend/MenuFixture.h"

using engine::Store;

namespace {

struct Menu : ::testing::Test {
  skyfare::test::MenuWorld world;
  skyfare::test::MenuParts& m = world.m;
  std::vector<std::string> opened;

  Menu() {
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  // The opener captures this fixture, so it must be removed before the fixture dies. The quit
  // request is cleared too, or it would still be set for the next test.
  ~Menu() override {
    engine::Application::SetUrlOpener({});
    engine::Application::ResetQuit();
  }

  // One frame with the key down and one with it up, so that the next call counts as a new press.
  void Back() {
    world.w.input().Press(engine::KeyCode::Escape);
    world.w.Step();
    world.w.input().Release(engine::KeyCode::Escape);
    world.w.Step();
  }
  /// The panels shown, in PanelActivity's order.
  std::string Panels() const {
    // Joins the names with spaces: menu and quit together would read "menu quit". Comparing with a
    // single name therefore also checks that the other five panels are hidden.
    std::string out;
    const std::pair<const char*, engine::GameObject*> panels[] = {
        {"menu", m.menuPanel},       {"levels", m.levelPanel},   {"settings", m.settingPanel},
        {"quit", m.quitPanel},       {"loading", m.loadingPanel}, {"store", m.storePanel}};
    for (const auto& [name, panel] : panels)
      if (m.Shown(panel)) out += out.empty() ? name : std::string(" ") + name;
    return out;
  }
};

TEST_F(Menu, EveryFirstRunDefaultIsWrittenWhenTheSceneStartsBeforeAnyScreenRuns) {
  // OpenMenu is not used here because its step would let the screens start, and they could write
  // defaults themselves.
  world.w.engine().LoadSceneNow("Menu");  // built and awake; no frame has run, no screen started
  EXPECT_EQ(Store::GetInt("CurrentLevel"), 1);
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 1);
  EXPECT_EQ(Store::GetInt("TotalCash"), 100);
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 0);
  EXPECT_EQ(Store::GetInt("PlayerLock0"), 1);
  // HasKey tells a stored 0 from a key that was never written.
  EXPECT_TRUE(Store::HasKey("PlayerLock1"));
  EXPECT_EQ(Store::GetInt("PlayerLock1"), 0);
  EXPECT_EQ(Store::GetInt("IsMusicAuio"), 1);
  EXPECT_EQ(Store::GetInt("IsSoundAuio"), 1);

  world.w.Step();
  EXPECT_EQ(Panels(), "menu");
  EXPECT_EQ(m.musicButton->sprite, m.audioSprites[0]);
  EXPECT_EQ(m.soundButton->sprite, m.audioSprites[2]);
}

TEST_F(Menu, SavedValuesAreKeptAndADamagedLockListKeepsItsVehicles) {
  // A saved 0 is a real value and must not be replaced by the default of 100.
  Store::SetInt("TotalCash", 0);
  Store::SetInt("UnlockLevel", 9);
  Store::SetInt("PlayerLock2", 1);  // "PlayerLock0" lost
  world.OpenMenu();
  EXPECT_EQ(Store::GetInt("TotalCash"), 0);
  EXPECT_EQ(Store::GetInt("UnlockLevel"), 9);
  EXPECT_EQ(Store::GetInt("PlayerLock0"), 1);
  EXPECT_EQ(Store::GetInt("PlayerLock2"), 1);
}

TEST_F(Menu, AudioSwitchesShowAndRewriteTheSavedSettings) {
  struct Row {
    const char* what;
    int music, sound;  // -1: key missing
    int musicAfter, soundAfter;
  };
  const Row rows[] = {
      {"only music stored, off: nothing written at creation, sound shows off", 0, -1, 0, 0},
      {"a value other than 0 or 1 is shown and rewritten as off", 7, 1, 0, 1},
      {"both on", 1, 1, 1, 1},
  };
  for (const Row& r : rows) {
    // Rows share one world, so each must begin without the keys of the row before.
    Store::DeleteAll();
    if (r.music >= 0) Store::SetInt("IsMusicAuio", r.music);
    if (r.sound >= 0) Store::SetInt("IsSoundAuio", r.sound);
    world.OpenMenu();
    EXPECT_EQ(Store::GetInt("IsMusicAuio"), r.musicAfter) << r.what;
    EXPECT_EQ(Store::GetInt("IsSoundAuio"), r.soundAfter) << r.what;
    EXPECT_EQ(m.musicButton->sprite, m.audioSprites[r.musicAfter == 1 ? 0 : 1]) << r.what;
    EXPECT_EQ(m.soundButton->sprite, m.audioSprites[r.soundAfter == 1 ? 2 : 3]) << r.what;
  }

  // Relies on the last row having left both switches on: the first tap turns music off, the next
  // turns it on again.
  m.menu->OnClickMusic();
  EXPECT_EQ(Store::GetInt("IsMusicAuio"), 0);
  EXPECT_EQ(m.musicButton->sprite, m.audioSprites[1]);
  EXPECT_TRUE(m.click->isPlaying());
  m.menu->OnClickMusic();
  m.menu->OnClickSound();
  EXPECT_EQ(Store::GetInt("IsMusicAuio"), 1);
  EXPECT_EQ(Store::GetInt("IsSoundAuio"), 0);
  EXPECT_EQ(m.soundButton->sprite, m.audioSprites[3]);
}

TEST_F(Menu, BackKeyFollowsTheShownPanel) {
  world.OpenMenu();
  Back();  // main menu: quit confirmation, time frozen
  EXPECT_EQ(Panels(), "quit");
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  // Silences the click of the earlier ShowQuit, so a playing sound below could only come from a
  // new one.
  m.click->Stop();
  m.menu->ShowQuit();  // already up: no second click
  EXPECT_FALSE(m.click->isPlaying());
  Back();  // quit confirmation: main menu, time running
  EXPECT_EQ(Panels(), "menu");
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

  m.menu->OnClickSetting();
  Back();
  EXPECT_EQ(Panels(), "menu");

  m.menu->OnclickPlay();
  Back();
  EXPECT_EQ(Panels(), "levels");

  m.menu->OnclickStore();
  // Two steps lead from vehicle 0 to vehicle 2, the Falcon.
  m.store->Next();
  m.store->Next();
  m.store->Buy();  // 1000 coins asked, 100 held
  ASSERT_TRUE(m.Shown(m.dialogue));
  Back();  // store with its message: the message goes, the store stays
  EXPECT_FALSE(m.Shown(m.dialogue));
  EXPECT_EQ(Panels(), "store");
  Back();
  EXPECT_EQ(Panels(), "store");

  // While loading, the back key must change nothing.
  m.menu->LoadGamePlay();
  Back();
  EXPECT_EQ(Panels(), "loading");
}

TEST_F(Menu, QuitConfirmationQuitsOnYesAndReturnsOnNo) {
  world.OpenMenu();
  m.menu->ShowQuit();
  m.menu->OnClickNO();
  EXPECT_EQ(Panels(), "menu");
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(engine::Application::IsQuitRequested());
  m.menu->ShowQuit();
  m.menu->OnClickYES();
  EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(Menu, LoadGamePlayShowsOnlyLoadingAndLoadsAfterFourSeconds) {
  world.OpenMenu();
  m.menu->LoadGamePlay();
  m.menu->LoadGamePlay();  // a second tap starts no second load
  // Stops just short of the four seconds, when the load must not have begun and progress still
  // reads 0.
  world.w.StepSeconds(3.9f);
  EXPECT_EQ(Panels(), "loading");
  EXPECT_EQ(world.ActiveScene(), "Menu");
  EXPECT_EQ(m.menu->LoadProgress(), 0.0f);
  float seen = 0.0f;  // what a loading bar reading the menu would have shown
  // The scene is checked before progress is read because the menu goes away with its scene. The
  // limit of 60 frames ends the loop if the load never comes.
  for (int i = 0; i < 60 && world.ActiveScene() == "Menu"; ++i) {
    seen = std::max(seen, m.menu->LoadProgress());
    world.w.Step();
  }
  EXPECT_GT(seen, 0.0f);
  EXPECT_EQ(world.ActiveScene(), "GamePlay");
  EXPECT_EQ(world.w.CountLogs("not in the build list"), 0);
}

TEST_F(Menu, APendingLoadDiesWithTheMenuWhenTheStoreConfirmLeavesFirst) {
  world.OpenMenu();
  m.menu->LoadGamePlay();
  m.menu->OnclickStore();
  m.store->Buy();  // the owned first vehicle: straight into the level
  world.w.Step();
  ASSERT_EQ(world.ActiveScene(), "GamePlay");
  // The Ref follows this one object and turns empty when it is destroyed. A second load of the
  // scene would replace the object, even though the new one has the same name.
  const engine::Ref<engine::GameObject> level(engine::GameObject::Find("Level"));
  ASSERT_TRUE(level);
  // Six seconds outlast the four-second wait of the load started above, so it would have fired by
  // now.
  world.w.StepSeconds(6.0f);
  EXPECT_TRUE(level) << "the level was not loaded a second time";
}

// Leaves the store in three ways, by ShowMenu, BackToMenu and ShowLevelSelection; each has to hide
// the showcase, which lies outside the store panel.
TEST_F(Menu, StoreShowcaseShowsOnlyWhileTheStoreIsOpenAndOpeningItHidesAMessage) {
  world.OpenMenu();
  m.menu->OnclickStore();
  EXPECT_TRUE(m.Shown(m.showcase));
  m.store->AddCashWatchVideo();
  m.menu->ShowMenu();
  EXPECT_FALSE(m.Shown(m.showcase));
  m.menu->OnclickStore();
  EXPECT_FALSE(m.Shown(m.dialogue));
  m.store->BackToMenu();
  EXPECT_EQ(Panels(), "menu");
  EXPECT_FALSE(m.Shown(m.showcase));
  m.menu->OnclickStore();
  m.menu->ShowLevelSelection();
  EXPECT_FALSE(m.Shown(m.showcase));
}

TEST_F(Menu, AddressesAreSettingsOpenedSafely) {
  world.OpenMenu();
  m.menu->OnClickMoreGames();
  m.menu->PrivacyPolicy();
  EXPECT_EQ(opened, (std::vector<std::string>{m.menu->MoreGamesURL, m.menu->PrivacyPolicyURL}));

  // Neither an empty address nor a file address may reach the opener, so the list stays at the two
  // entries from above. Only the empty one logs the missing-address message.
  m.menu->PrivacyPolicyURL = "";
  m.menu->MoreGamesURL = "file:///etc/passwd";
  m.menu->PrivacyPolicy();
  m.menu->OnClickMoreGames();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(world.w.CountLogs("No privacy-policy address is set"), 1);
}

TEST_F(Menu, HideGameObjectOnRuntimeHidesNowAndAgainThreeSecondsLater) {
  world.OpenMenu();
  engine::GameObject& thing = world.w.Create("Banner");
  m.menu->HideGameObjectOnRuntime(&thing);
  EXPECT_FALSE(thing.activeSelf());
  // Shown again by hand, so that only the second, delayed hide can turn it off. The checks at 2.9
  // s and 3.1 s bracket the three seconds.
  thing.SetActive(true);
  world.w.StepSeconds(2.9f);
  EXPECT_TRUE(thing.activeSelf());
  world.w.StepSeconds(0.2f);
  EXPECT_FALSE(thing.activeSelf());
}

}  // namespace
