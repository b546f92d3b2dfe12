/*
 * Plays a simulated rewarded video: a load that turns ready after a delay, an overlay with a
 * countdown, and a completion event. No timer runs; Advance compares stored deadlines with the
 * engine's real-time clock, from AfterInput and from the load and availability calls. Loading
 * moves from Idle to Loading to Ready, and showing returns it to Idle while m_showing runs
 * separately, so the next video can load during the current one. Each video ends in EndVideo,
 * which sends the event when the time ran out and not when the player closed it.
 */
#include "engine/platform/Advertising.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Above every canvas a scene builds, so the video covers the game and takes every press.
constexpr int kOverlaySortingOrder = 30000;
constexpr float kProgressWidth = 800.0f;

double Now() { return Engine::Current().time().realtimeSinceStartup; }

std::string PlacementText(int placement) { return "placement " + std::to_string(placement); }

Text& Label(GameObject& parent, const char* name, std::string text, float size, Vector2 position) {
  auto& go = GameObject::Create(name, &parent.transform());
  auto& rect = go.AddComponent<RectTransform>();
  rect.Place({0.5f, 0.5f}, position, {1000.0f, size * 1.5f});
  // Copies the anchors and pivot that Place has just set, so it must follow that call. Only the
  // width differs, 680 instead of 1000.
  rect.portrait = RectTransform::Placement{rect.anchorMin, rect.anchorMax, rect.pivot, {680.0f, size * 1.5f}, position};
  auto& label = go.AddComponent<Text>(std::move(text));
  label.fontSize = size;
  label.color = Color::White();
  label.alignment = TextAnchor::MiddleCenter;
  return label;
}

}  // namespace

Advertising::~Advertising() = default;

Advertising& Advertising::Get() { return Engine::Current().GetSubsystem<Advertising>(); }

// Unlike Get, this can be asked when no engine is current, and then returns null.
Advertising* Advertising::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSubsystem<Advertising>() : nullptr;
}

void Advertising::Initialize(bool consent) {
  m_consent = consent;
  ++m_initializeCount;
  Log::Info(std::string("Ads: initialised, consent ") + (consent ? "granted" : "refused"));
}

// A call while a video is loading or ready changes nothing, so repeated requests do not restart
// the delay. The first Advance settles a load that is already due: if that one had no fill, the
// state drops to Idle and this call starts a new load.
void Advertising::LoadRewardedVideo(int placement) {
  if (placement != kRewardedPlacement) {
    Log::Warning("Ads: no rewarded-video " + PlacementText(placement) + " configured");
    return;
  }
  Advance();
  if (m_state != LoadState::Idle) return;
  m_state = LoadState::Loading;
  // Fill is sampled at the request, so changing the setting during the delay affects only later
  // loads.
  m_fillAtLoad = settings.fill;
  m_readyAt = Now() + static_cast<double>(std::max(settings.loadDelay, 0.0f));
  // With a delay of 0 or less the load is already due, and this settles it before the call
  // returns.
  Advance();
}

bool Advertising::IsRewardedVideoAvailable(int placement) {
  if (placement != kRewardedPlacement) return false;
  Advance();
  return m_state == LoadState::Ready && !m_showing;
}

bool Advertising::ShowRewardedVideo(int placement) {
  if (!IsRewardedVideoAvailable(placement)) {
    Log::Warning("Ads: no rewarded video ready on " + PlacementText(placement));
    return false;
  }
  // Showing uses up the loaded video. The state must be Idle before EndVideo runs, or its reload
  // would be turned away.
  m_state = LoadState::Idle;
  m_showing = true;
  Log::Info("Ads: rewarded video shown on " + PlacementText(placement));
  // Without a length there is no overlay: the completion listeners run inside this call, before it
  // returns true.
  if (settings.videoLength <= 0.0f) {
    EndVideo(true);
    return true;
  }
  m_videoEndsAt = Now() + static_cast<double>(settings.videoLength);
  if (!m_overlay) BuildOverlay();
  // No countdown value equals -1, so the text is written even if the last video stopped on the
  // same number.
  m_shownSeconds = -1;
  ShowCountdown();
  m_overlay->SetActive(true);
  return true;
}

float Advertising::RemainingSeconds() const {
  if (!m_showing) return 0.0f;
  return static_cast<float>(std::max(m_videoEndsAt - Now(), 0.0));
}

void Advertising::CloseVideo() {
  if (!m_showing) return;
  Log::Info("Ads: rewarded video closed early, no reward");
  EndVideo(false);
}

GameObject* Advertising::overlay() const { return m_overlay.get(); }

void Advertising::AfterInput() { Advance(); }

// The load is settled before the video, so a load that falls due during playback becomes Ready
// without waiting for the video to end.
void Advertising::Advance() {
  const double now = Now();
  if (m_state == LoadState::Loading && now >= m_readyAt) {
    if (m_fillAtLoad) {
      m_state = LoadState::Ready;
    } else {
      m_state = LoadState::Idle;
      Log::Info("Ads: no fill on " + PlacementText(kRewardedPlacement));
    }
  }
  if (!m_showing) return;
  if (now >= m_videoEndsAt) {
    EndVideo(true);
    return;
  }
  ShowCountdown();
}

void Advertising::EndVideo(bool completed) {
  // Cleared first because LoadRewardedVideo calls Advance, which would otherwise find the same
  // expired video and end it again.
  m_showing = false;
  if (GameObject* go = m_overlay.get()) go->SetActive(false);
  if (settings.reloadAfterShow) LoadRewardedVideo(kRewardedPlacement);
  if (!completed) return;
  Log::Info("Ads: rewarded video completed on " + PlacementText(kRewardedPlacement));
  // Invoked last, so listeners find the video over, the overlay hidden and any reload already
  // requested.
  rewardedVideoCompleted.Invoke(kRewardedPlacement);
}

void Advertising::ShowCountdown() {
  const float remaining = RemainingSeconds();
  if (RectTransform* fill = m_progressFill.get()) {
    // With a length of 10 and 2.5 seconds remaining, played is 0.75 and the fill covers three
    // quarters of the bar. The clamp matters if the length setting changes during a video: 8
    // seconds remaining of a length now 5 gives -0.6, drawn as 0.
    const float played = settings.videoLength > 0.0f ? 1.0f - remaining / settings.videoLength : 1.0f;
    fill->anchorMax.x = std::clamp(played, 0.0f, 1.0f);  // a share of the bar, in any shape
  }
  // The text changes once a second, so the string is rebuilt only then.
  const int seconds = static_cast<int>(std::ceil(remaining));
  if (seconds == m_shownSeconds || !m_countdown) return;
  m_shownSeconds = seconds;
  m_countdownText = "Reward in " + std::to_string(seconds) + " s";
  m_countdown->text = m_countdownText;
}

void Advertising::BuildOverlay() {
  auto& root = GameObject::Create(kOverlayName);
  Object::DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kOverlaySortingOrder;
  canvas.followsShape = true;  // full size on a phone held upright too

  // The backdrop is a hit-test target: presses never reach the game beneath the video.
  auto& backdrop = GameObject::Create("Backdrop", &root.transform());
  backdrop.AddComponent<RectTransform>().Stretch();
  backdrop.AddComponent<Image>(Color(0.04f, 0.05f, 0.09f, 0.97f));

  Label(root, "Title", "Rewarded video", 56.0f, {0.0f, 90.0f});
  Label(root, "Advertiser", "A short message from our sponsor", 28.0f, {0.0f, 30.0f});
  m_countdown = &Label(root, "Countdown", "", 32.0f, {0.0f, -110.0f});

  auto& progress = GameObject::Create("Progress", &root.transform());
  auto& progressRect = progress.AddComponent<RectTransform>();
  progressRect.Place({0.5f, 0.5f}, {0.0f, -50.0f}, {kProgressWidth, 18.0f});
  progressRect.portrait =
      RectTransform::Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600.0f, 18.0f}, {0.0f, -50.0f}};
  progress.AddComponent<Image>(Color(0.2f, 0.22f, 0.3f)).raycastTarget = false;
  auto& fill = GameObject::Create("Fill", &progress.transform());
  auto& fillRect = fill.AddComponent<RectTransform>();
  fillRect.anchorMin = {0.0f, 0.0f};
  fillRect.anchorMax = {0.0f, 1.0f};
  fillRect.pivot = {0.0f, 0.5f};
  // With no size of its own the fill spans exactly its anchors, so ShowCountdown only has to move
  // anchorMax.x. It starts at 0, an empty bar.
  fillRect.sizeDelta = {0.0f, 0.0f};
  fill.AddComponent<Image>(Color(0.1f, 0.8f, 0.9f)).raycastTarget = false;
  m_progressFill = &fillRect;

  auto& close = GameObject::Create(kCloseButtonName, &root.transform());
  close.AddComponent<RectTransform>().Place({1.0f, 1.0f}, {-24.0f, -24.0f}, {96.0f, 96.0f});
  close.AddComponent<Image>(Color(0.3f, 0.32f, 0.38f));
  // The listener captures this, so the button relies on this object being alive when it is
  // pressed.
  close.AddComponent<Button>().onClick.AddPersistentListener(Action([this] { CloseVideo(); }));
  auto& cross = GameObject::Create("Text", &close.transform());
  cross.AddComponent<RectTransform>().Stretch();
  auto& crossText = cross.AddComponent<Text>("X");
  crossText.fontSize = 44.0f;
  crossText.color = Color::White();
  crossText.alignment = TextAnchor::MiddleCenter;

  // Stays hidden until ShowRewardedVideo has written the first countdown, so no blank text
  // appears.
  root.SetActive(false);
  m_overlay = &root;
}

}  // namespace engine
