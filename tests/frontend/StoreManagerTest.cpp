/*
 * Drives the menu's vehicle shop through its handlers, then checks both what the player sees and
 * what is saved. A test writes its saved values first and calls Open after, so that the menu
 * starts from them; another Open in the same test picks up values changed in between. Widgets are
 * read through m and saved keys through Store, and the two have to agree after an action.
 */
#include "frontend/StoreManager.h"

#include <gtest/gtest.h>

#include "engine/core/Store.h"
#include "engine/platform/Advertising.h"
#include "frontend/MenuFixture.h"

using engine::Store;

namespace {

// Vehicles of the fixture: Courier (0 coins, owned from the start), Comet 500, Falcon 1000.
struct Vehicles : ::testing::Test {
  skyfare::test::MenuWorld world;
  // Bound to world's own parts, so world has to be declared first.
  skyfare::test::MenuParts& m = world.m;

  void Open() {
    world.OpenMenu();
    m.menu->OnclickStore();
  }
  // Gives the index of the one active model, or -1 when none is active. With models 0 and 2
  // active, shown goes from -1 to 0 and then to -2, where it stays.
  int Shown() const {
    int shown = -1;
    for (std::size_t i = 0; i < m.models.size(); ++i)
      if (m.models[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;  // -2: more than one model shows
  }
};

TEST_F(Vehicles, FirstRunOpensOnTheOwnedFirstVehicle) {
  Open();
  EXPECT_EQ(m.cash->text, "100");
  EXPECT_EQ(m.name->text, "Courier");
  EXPECT_EQ(m.price->text, "Purchased");
  EXPECT_EQ(m.buyButtonImage->sprite, m.nextImage);
  EXPECT_FALSE(m.lockImage->activeSelf());
  EXPECT_FALSE(m.store->isBuy);
  EXPECT_FALSE(m.freeUnlockButton->activeSelf()) << "a video cannot give an owned vehicle";
  EXPECT_EQ(Shown(), 0);
}

TEST_F(Vehicles, PagingWrapsBothWaysAndShowsOneModelWithItsState) {
  Open();
  // From 0 a step back wraps to 2, the last of the three.
  m.store->Previous();
  EXPECT_EQ(m.name->text, "Falcon");
  EXPECT_EQ(m.price->text, "1000");
  EXPECT_EQ(m.buyButtonImage->sprite, m.buyImage);
  EXPECT_TRUE(m.lockImage->activeSelf());
  EXPECT_TRUE(m.freeUnlockButton->activeSelf());
  EXPECT_EQ(Shown(), 2);
  m.store->Next();
  EXPECT_EQ(m.name->text, "Courier");
  EXPECT_EQ(Shown(), 0);
  m.store->Next();
  EXPECT_EQ(m.name->text, "Comet");
  EXPECT_EQ(m.price->text, "500");
  EXPECT_EQ(Shown(), 1);

  // An index set outside the list shows nothing out of bounds and stays on the last good vehicle.
  m.store->OldIndex = m.store->Index;
  m.store->Index = 7;
  m.store->ShowStoreElement();
  // Buy must act on the restored vehicle, not on 7; with 100 coins against a price of 500 it buys
  // nothing.
  m.store->Buy();
  EXPECT_EQ(m.store->Index, 1);
  EXPECT_EQ(m.name->text, "Comet");
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(world.w.CountLogs("vehicle 7 is not in the list"), 1);
}

TEST_F(Vehicles, OpensOnTheSavedVehicleAndAnOutOfRangeOneIsClampedAndWrittenBack) {
  Store::SetInt("SelectedPlayer", 2);
  Store::SetInt("PlayerLock2", 1);
  Open();
  EXPECT_EQ(m.name->text, "Falcon");
  EXPECT_EQ(Shown(), 2);

  Store::SetInt("SelectedPlayer", -4);
  Open();
  EXPECT_EQ(m.name->text, "Courier");
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 0);
  Store::SetInt("SelectedPlayer", 9);
  // Drops what the -4 case may have logged, so the count below covers the 9 alone.
  world.w.ClearLogs();
  Open();
  EXPECT_EQ(m.name->text, "Falcon");
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 2);
  EXPECT_EQ(world.w.CountLogs("\"SelectedPlayer\""), 1);
}

TEST_F(Vehicles, BuyingAtExactlyTheBalanceSucceedsAndLeavesNothing) {
  // Equal to Comet's price, so a strict comparison would refuse the sale.
  Store::SetInt("TotalCash", 500);
  Open();
  m.store->Next();
  m.store->Buy();
  EXPECT_EQ(Store::GetInt("TotalCash"), 0);
  EXPECT_EQ(Store::GetInt("PlayerLock1"), 1);
  EXPECT_EQ(m.cash->text, "0");
  EXPECT_EQ(m.price->text, "Purchased");
  EXPECT_FALSE(m.store->isBuy);
  EXPECT_EQ(m.dialogueText->text, "Purchased!");
  // Buying alone does not start the ride; that takes a press on a vehicle already owned.
  EXPECT_EQ(world.ActiveScene(), "Menu");
}

TEST_F(Vehicles, NotEnoughCoinsChangesNothingAndTheLatestMessageStaysAFullThreeSeconds) {
  Store::SetInt("TotalCash", 999);
  Open();
  m.store->Previous();  // Falcon, 1000
  m.store->Buy();
  EXPECT_EQ(m.dialogueText->text, "Not Enough Coins!");
  EXPECT_EQ(world.w.CountLogs("Not Enough Coins!"), 1);
  EXPECT_EQ(Store::GetInt("TotalCash"), 999);
  EXPECT_NE(Store::GetInt("PlayerLock2"), 1);
  EXPECT_TRUE(m.store->isBuy);

  // The first message would close at 3.0 s, the second, sent at 2.0 s, at 5.0 s. The checks fall
  // at 4.9 s and 5.1 s, so a first timer left running would fail them.
  world.w.StepSeconds(2.0f);
  m.store->AddCashWatchVideo();  // a second message restarts the three seconds
  EXPECT_EQ(m.dialogueText->text, "Watch to Get Cash");
  world.w.StepSeconds(2.9f);
  EXPECT_TRUE(m.Shown(m.dialogue));
  world.w.StepSeconds(0.2f);
  EXPECT_FALSE(m.Shown(m.dialogue));
}

TEST_F(Vehicles, AWatchedVideoUnlocksTheShownVehicleWithoutCost) {
  auto& ads = engine::Advertising::Get();
  ads.settings = {.fill = true, .loadDelay = 0.1f, .videoLength = 1.0f};
  Open();
  m.store->Next();
  m.store->WatchADGetFreeCoins();
  ASSERT_TRUE(m.prompt.handler->IsOpen());
  EXPECT_EQ(m.prompt.reward->text, "Watch video ad to unlock a Element.");
  // Longer than the 0.1 s load delay, so a video is ready when watch is pressed; the 1.1 s below
  // outlasts its 1 s length.
  world.w.StepSeconds(0.2f);
  m.prompt.watch->onClick.Invoke();
  world.w.StepSeconds(1.1f);
  EXPECT_EQ(Store::GetInt("PlayerLock1"), 1);
  EXPECT_EQ(Store::GetInt("TotalCash"), 100);
  EXPECT_EQ(m.price->text, "Purchased");
  EXPECT_FALSE(m.freeUnlockButton->activeSelf());

  m.store->WatchADGetFreeCoins();  // owned now: nothing to offer
  EXPECT_FALSE(m.prompt.handler->IsOpen());
}

TEST_F(Vehicles, ConfirmingAnOwnedVehicleSavesItBeforeTheGameplaySceneLoads) {
  Store::SetInt("PlayerLock2", 1);
  Open();
  m.store->Previous();
  m.store->Buy();
  // Already saved while the menu is still active. The scene changes on the next step, so the
  // gameplay scene can read the choice.
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 2);
  EXPECT_EQ(world.ActiveScene(), "Menu");
  world.w.Step();
  EXPECT_EQ(world.ActiveScene(), "GamePlay");
  EXPECT_EQ(Store::GetInt("SelectedPlayer"), 2);
}

TEST_F(Vehicles, CashRewardAddsAHundredAndPricesShowAsText) {
  Open();
  m.store->RewardForWatchVideo();
  EXPECT_EQ(Store::GetInt("TotalCash"), 200);
  EXPECT_EQ(m.cash->text, "200");
  // Whole amounts print without decimals, this fractional one with two.
  EXPECT_EQ(Vesk::FormatCoins(1250.0f), "1250");
  EXPECT_EQ(Vesk::FormatCoins(99.5f), "99.50");
}

}  // namespace
