#include "flow/WatchVideoAdHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Advertising.h"
#include "framework/AudioController.h"

namespace Vesk {

using engine::Advertising;

WatchVideoAdHandler::WatchVideoAdHandler(const WatchVideoAdHandler& other)
    : engine::Behaviour(other),
      TitleText(other.TitleText),
      RewardforText(other.RewardforText),
      WatchVideo(other.WatchVideo),
      Cancel(other.Cancel) {}

WatchVideoAdHandler::~WatchVideoAdHandler() = default;

void WatchVideoAdHandler::Start() {
  // The dialog's only load request; later videos are the SDK's business.
  if (Advertising* ads = Advertising::Find()) ads->LoadRewardedVideo(Advertising::kRewardedPlacement);
}

void WatchVideoAdHandler::OnEnable() { BindButtons(); }

void WatchVideoAdHandler::OnDisable() {
  UnbindButtons();
  // A hidden dialog waits for nothing: a video completed later must not reward a closed offer.
  Unsubscribe();
}

void WatchVideoAdHandler::OnDestroy() {
  // The SDK must never call into a dialog whose scene is gone.
  Unsubscribe();
}

void WatchVideoAdHandler::BindButtons() {
  UnbindButtons();
  if (Cancel) Cancel->onClick.AddListener(engine::Action::Bind(this, &WatchVideoAdHandler::CancelClicked));
  if (WatchVideo) WatchVideo->onClick.AddListener(engine::Action::Bind(this, &WatchVideoAdHandler::WatchVideoAd));
}

void WatchVideoAdHandler::UnbindButtons() {
  if (Cancel) Cancel->onClick.RemoveAllListeners();
  if (WatchVideo) WatchVideo->onClick.RemoveAllListeners();
}

void WatchVideoAdHandler::CancelClicked() {
  AudioController::Instance().Click();
  gameObject().SetActive(false);
}

void WatchVideoAdHandler::CallWatchVideoAd(const std::string& title, const std::string& rewardforMessage,
                                           engine::Action OnComplete, engine::Action OnCancel) {
  // Opened again while open: start from the dialog's own bindings, so an earlier caller's
  // cancel action cannot run for this one.
  if (IsOpen()) BindButtons();
  gameObject().SetActive(true);
  if (TitleText) TitleText->text = title;
  if (RewardforText) RewardforText->text = rewardforMessage;
  OnSuccess = std::move(OnComplete);
  if (OnCancel && Cancel) Cancel->onClick.AddListener(std::move(OnCancel));
}

void WatchVideoAdHandler::WatchVideoAd() {
  AudioController::Instance().Click();
  Advertising* ads = Advertising::Find();
  if (ads && ads->IsRewardedVideoAvailable(Advertising::kRewardedPlacement)) {
    engine::Log::Info("WatchVideoAdHandler: Showing video");
    // Subscribed before the show: an SDK may report the completion from inside the call.
    Subscribe();
    if (!ads->ShowRewardedVideo(Advertising::kRewardedPlacement)) Unsubscribe();
    return;
  }
  engine::Log::Info("WatchVideoAdHandler: failed video");
  Unsubscribe();
}

void WatchVideoAdHandler::Reward() {
  Unsubscribe();
  // Copied first: the action may open the dialog again and replace OnSuccess.
  const engine::Action success = OnSuccess;
  success();
  gameObject().SetActive(false);
}

void WatchVideoAdHandler::Subscribe() {
  Unsubscribe();
  Advertising* ads = Advertising::Find();
  if (!ads) return;
  if (!m_rewardHandler) m_rewardHandler = engine::Delegate<void(int)>::Owned(*this, [this](int) { Reward(); });
  ads->rewardedVideoCompleted.Add(m_rewardHandler);
  m_subscribed = true;
}

void WatchVideoAdHandler::Unsubscribe() {
  if (!m_subscribed) return;
  m_subscribed = false;
  if (Advertising* ads = Advertising::Find()) ads->rewardedVideoCompleted.Remove(m_rewardHandler);
}

}  // namespace Vesk
