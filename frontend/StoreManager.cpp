/*
 * Pages through the vehicles and sells or confirms the shown one. Index and _TotalCash are the
 * working state, while ownership is read from the store's lock keys. Next and Previous record
 * OldIndex, move Index and call ShowStoreElement, which swaps the vehicles and ends in
 * CheckBuyStatus; that sets isBuy, which decides what Buy does. Purchases and unlock videos both
 * finish in UnlockElement, which saves the balance and the lock before showing the vehicle again.
 */
#include "frontend/StoreManager.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "framework/AudioController.h"
#include "framework/GameNames.h"
#include "frontend/MenuManager.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace {

void SetText(const engine::Ref<engine::Text>& widget, std::string value) {
  if (engine::Text* text = widget.get()) text->text = std::move(value);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

// The balance is a float in the store and an integer on disk; a balance past the integer range
// is saved as the largest one rather than wrapping.
int ToSavedCash(double cash) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0 along with zero
  // and negative balances.
  if (!(cash > 0.0)) return 0;
  // Converting a double beyond the int range is undefined, so the limit is tested before the cast.
  if (cash >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(cash);
}

}  // namespace

std::string FormatCoins(float value) {
  // The longest finite float needs 39 digits, a sign and two decimals with their point, 43
  // characters plus the terminator, so 48 is enough.
  char buffer[48];
  // The limit keeps the cast to long long in range. 250 gives "250" and 12.5 gives "12.50"; a
  // whole number from 1e9 up takes the other branch and shows ".00".
  if (std::isfinite(value) && std::fabs(value) < 1e9f && value == std::floor(value)) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  }
  return buffer;
}

void StoreManager::Awake() {
  SingletonScene<StoreManager>::Awake();
  CreatePlayerPrefabs();
}

void StoreManager::CreatePlayerPrefabs() { WriteDefaults(static_cast<int>(StoreElements.size())); }

void StoreManager::WriteDefaults(int vehicleCount) {
  if (!engine::Store::HasKey(Keys::TotalCash)) engine::Store::SetInt(Keys::TotalCash, kStartingCash);
  if (!engine::Store::HasKey(Keys::PlayerLock(0))) {
    // Only missing keys: a damaged save that lost "PlayerLock0" keeps the vehicles it owns.
    for (int i = 1; i < vehicleCount; ++i)
      if (!engine::Store::HasKey(Keys::PlayerLock(i))) engine::Store::SetInt(Keys::PlayerLock(i), 0);
    // Written last because this key's presence is what skips the block: if the loop is cut short,
    // the next call fills in the locks still missing.
    engine::Store::SetInt(Keys::PlayerLock(0), 1);
  }
  if (!engine::Store::HasKey(Keys::SelectedPlayer)) engine::Store::SetInt(Keys::SelectedPlayer, 0);
}

void StoreManager::Start() {
  _TotalCash = static_cast<float>(SavedProgress::TotalCash());
  ShowCash();
  Index = SavedProgress::SelectedPlayer(static_cast<int>(StoreElements.size()));
  // ShowStoreElement hides the vehicle at OldIndex first. With vehicle 2 saved, entry 0 is hidden
  // and 2 shown; with 0 saved, it is hidden and shown again.
  OldIndex = 0;
  ShowStoreElement();
}

bool StoreManager::HasElement(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < StoreElements.size();
}

// The range test comes first, so no lock key is read for an index outside the list. Only a saved 1
// counts as owned.
bool StoreManager::IsOwned(int index) const {
  return HasElement(index) && engine::Store::GetInt(Keys::PlayerLock(index)) == 1;
}

// The index is not checked here, so callers must test HasElement first. A negative, infinite or
// NaN price counts as 0: a negative one would add coins on purchase, and NaN would fail the
// balance test.
float StoreManager::PriceOf(int index) const {
  const float price = StoreElements[static_cast<std::size_t>(index)]._Price;
  return std::isfinite(price) && price > 0.0f ? price : 0.0f;
}

void StoreManager::ShowCash() { SetText(TotalCash, FormatCoins(_TotalCash)); }

void StoreManager::ShowStoreElement() {
  HideStoreElement();
  if (!HasElement(Index)) {
    // Set by hand outside the list: nothing to show. The store stays on its last good vehicle.
    engine::Log::Warning("Store: vehicle " + std::to_string(Index) + " is not in the list of " +
                         std::to_string(StoreElements.size()));
    // With 5 vehicles, Index 9 and OldIndex 2, vehicle 2 is shown again. An empty list fails the
    // second test and returns before any element is read.
    Index = HasElement(OldIndex) ? OldIndex : 0;
    if (!HasElement(Index)) return;
  }
  const _StoreElementProperties& shown = StoreElements[static_cast<std::size_t>(Index)];
  SetText(_NameText, shown._Name);
  SetText(_PriceText, FormatCoins(PriceOf(Index)));
  SetShown(shown._Element, true);
  // Must follow the price text, which it replaces with "Purchased" for an owned vehicle.
  CheckBuyStatus();
}

void StoreManager::HideStoreElement() {
  if (HasElement(OldIndex)) SetShown(StoreElements[static_cast<std::size_t>(OldIndex)]._Element, false);
  SetText(_PriceText, "");
}

void StoreManager::CheckBuyStatus() {
  engine::Image* buttonImage = nullptr;
  if (engine::Button* button = btnBuy.get()) buttonImage = button->GetComponent<engine::Image>();
  const bool owned = IsOwned(Index);
  if (buttonImage) buttonImage->sprite = owned ? NextImage : BuyImage;
  if (engine::Image* lock = LockImage.get()) lock->gameObject().SetActive(!owned);
  if (owned) SetText(_PriceText, kPurchased);
  SetShown(FreeUnlockButton, !owned);
  // Buy trusts this flag without reading the lock again, so every change of Index or ownership has
  // to pass through here.
  isBuy = !owned;
}

void StoreManager::Next() {
  AudioController::Instance().Click();
  if (StoreElements.empty()) return;
  // Recorded before the move, because ShowStoreElement needs it to hide the vehicle being left.
  // With 3 vehicles, Next goes from 2 to 0 and Previous from 0 to 2.
  OldIndex = Index;
  Index = Index + 1 >= static_cast<int>(StoreElements.size()) ? 0 : Index + 1;
  ShowStoreElement();
}

void StoreManager::Previous() {
  AudioController::Instance().Click();
  if (StoreElements.empty()) return;
  OldIndex = Index;
  Index = Index <= 0 ? static_cast<int>(StoreElements.size()) - 1 : Index - 1;
  ShowStoreElement();
}

void StoreManager::Buy() {
  AudioController::Instance().Click();
  if (!HasElement(Index)) return;
  if (isBuy) {
    const float price = PriceOf(Index);
    // An exact balance is enough: 100 coins buy a vehicle priced 100 and leave 0.
    if (_TotalCash >= price) {
      // The price comes off before UnlockElement, which saves the balance as it then stands.
      _TotalCash -= price;
      ShowCash();
      UnlockElement();
      ShowDialogue(kPurchasedMessage);
    } else {
      engine::Log::Info(kNotEnoughCoins);
      ShowDialogue(kNotEnoughCoins);
    }
    // UnlockElement has just cleared isBuy; returning here keeps the purchase from also confirming
    // the vehicle, which takes another press.
    return;
  }
  engine::Store::SetInt(Keys::SelectedPlayer, Index);
  // On disk before the scene changes, whatever happens during the load.
  engine::Store::Save();
  engine::SceneManager::LoadScene(Scenes::Gameplay);
}

void StoreManager::UnlockElement() {
  if (!HasElement(Index)) return;
  // Rounded before the conversion, which would otherwise cut the fraction: 49.6 is saved as 50,
  // not 49.
  engine::Store::SetInt(Keys::TotalCash, ToSavedCash(std::round(static_cast<double>(_TotalCash))));
  // The lock is written before the vehicle is shown again, because CheckBuyStatus reads it back.
  engine::Store::SetInt(Keys::PlayerLock(Index), 1);
  ShowStoreElement();
}

void StoreManager::WatchADGetFreeCoins() {
  if (IsOwned(Index) || !HasElement(Index)) return;
  WatchVideoAdHandler* prompt = videoADhandler.get();
  if (!prompt) {
    engine::Log::Warning("Store: no rewarded-video prompt in this scene");
    return;
  }
  prompt->CallWatchVideoAd(kVideoTitle, kVideoRewardLine, engine::Action::Bind(this, &StoreManager::VideoUnlockReward));
}

// Takes the same path as a purchase but without a price, so the balance is saved with nothing
// deducted.
void StoreManager::VideoUnlockReward() { UnlockElement(); }

void StoreManager::AddCashWatchVideo() { ShowDialogue(kWatchToGetCash); }

// Only the balance text needs refreshing: isBuy depends on ownership, not on whether the coins
// suffice.
void StoreManager::RewardForWatchVideo() {
  _TotalCash += kVideoCash;
  engine::Store::SetInt(Keys::TotalCash, ToSavedCash(static_cast<double>(_TotalCash)));
  ShowCash();
}

void StoreManager::BackToMenu() {
  MenuManager* menu = GetComponent<MenuManager>();
  if (!menu) menu = &MenuManager::Instance();
  menu->ShowMenu();
}

void StoreManager::ShowDialogue(const std::string& msg) {
  // Ends the timer of the previous message. Otherwise a message shown 2 seconds after another
  // would be closed by the older timer after 1 second. It stops every coroutine on this component,
  // so one added for another purpose would end here too.
  StopAllCoroutines();
  StartCoroutine(DialogueSequence(msg));
}

// The text is taken by value, so the coroutine keeps its own copy however long the caller's string
// lives.
engine::Coroutine StoreManager::DialogueSequence(std::string msg) {
  if (engine::GameObject* panel = _DialoguePanel.get()) {
    panel->SetActive(true);
    if (engine::Text* text = panel->GetComponentInChildren<engine::Text>(true)) text->text = msg;
  }
  co_await engine::WaitForSeconds(kDialogueSeconds);
  // The panel is looked up again through its reference, as the pointer from before the wait may no
  // longer be valid.
  SetShown(_DialoguePanel, false);
}

}  // namespace Vesk
