#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/coroutine/Coroutine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/WatchVideoAdHandler.h"
#include "framework/SingletonScene.h"
#include "frontend/_StoreElementProperties.h"

namespace Vesk {

/// The vehicle store of the menu scene: pages through the vehicles, buys a locked one with coins,
/// unlocks the shown one for a watched video, and confirms an owned one, which saves it as the
/// vehicle of the next level and loads the gameplay scene. Owns "TotalCash", "PlayerLock<i>" and
/// "SelectedPlayer". Sits on the menu's object beside MenuManager, so it exists (and writes its
/// first-run defaults) from the scene's start while its panel is hidden.
class StoreManager : public SingletonScene<StoreManager> {
 public:
  /// Seconds of scaled time a message stays up after the latest one.
  static constexpr float kDialogueSeconds = 3.0f;
  /// Coins a first-run player starts with.
  static constexpr int kStartingCash = 100;
  /// Coins the cash video gives.
  static constexpr float kVideoCash = 100.0f;

  static constexpr const char* kPurchased = "Purchased";
  static constexpr const char* kPurchasedMessage = "Purchased!";
  static constexpr const char* kNotEnoughCoins = "Not Enough Coins!";
  static constexpr const char* kWatchToGetCash = "Watch to Get Cash";
  static constexpr const char* kVideoTitle = "Unlock Level";
  static constexpr const char* kVideoRewardLine = "Watch video ad to unlock a Element.";

  /// The balance as shown and spent here; loaded from "TotalCash" at the first start.
  float _TotalCash = 0.0f;
  /// The vehicle shown now (0-based) and the one shown before the last move.
  int Index = 0;
  int OldIndex = 0;
  /// True while the shown vehicle is locked (the button buys), false while owned (it confirms).
  bool isBuy = false;

  engine::Ref<engine::Text> TotalCash;
  engine::Ref<engine::Text> _NameText;
  engine::Ref<engine::Text> _PriceText;
  /// Buy or confirm; its Image shows BuyImage or NextImage.
  engine::Ref<engine::Button> btnBuy;
  engine::Ref<engine::Image> LockImage;
  std::shared_ptr<engine::Sprite> BuyImage;
  std::shared_ptr<engine::Sprite> NextImage;
  /// The message dialog; the first Text among its children shows the message.
  engine::Ref<engine::GameObject> _DialoguePanel;
  engine::Ref<WatchVideoAdHandler> videoADhandler;
  /// The free-unlock button (bound to WatchADGetFreeCoins): shown only while the shown vehicle
  /// is locked, since a video cannot give an owned one.
  engine::Ref<engine::GameObject> FreeUnlockButton;
  /// The vehicles in store order; entry i is the vehicle of "SelectedPlayer" i.
  std::vector<_StoreElementProperties> StoreElements;

  void Next();
  void Previous();
  /// Buys the shown vehicle, or confirms it when owned.
  void Buy();
  /// Offers a video that unlocks the shown vehicle; nothing when it is owned.
  void WatchADGetFreeCoins();
  /// Shows the message "Watch to Get Cash" only.
  void AddCashWatchVideo();
  /// +100 coins. Only the reward of a watched video: never bind it to a control.
  void RewardForWatchVideo();
  void BackToMenu();
  /// Marks the shown vehicle owned and saves the balance.
  void UnlockElement();
  void ShowStoreElement();
  void HideStoreElement();
  void CheckBuyStatus();
  /// Writes the missing first-run defaults: "TotalCash" 100, vehicle 0 owned and the others
  /// locked, "SelectedPlayer" 0.
  void CreatePlayerPrefabs();
  /// The same defaults for a store of `vehicleCount` vehicles; the menu writes them at its start
  /// whether or not a store is in the scene.
  static void WriteDefaults(int vehicleCount);
  /// Shows `msg` for kDialogueSeconds, replacing a message still up.
  void ShowDialogue(const std::string& msg);

  /// Whether vehicle `index` is owned; false outside the list.
  bool IsOwned(int index) const;

  void Start() override;

 protected:
  void Awake() override;

 private:
  engine::Coroutine DialogueSequence(std::string msg);
  void VideoUnlockReward();
  void ShowCash();
  float PriceOf(int index) const;
  bool HasElement(int index) const;
};

/// A price or balance as shown: whole numbers without decimals, others with two.
std::string FormatCoins(float value);

}  // namespace Vesk
