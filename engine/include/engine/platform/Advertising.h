#pragma once

#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class RectTransform;
class Text;

/// How the simulated ad network behaves. Every time is seconds of real time, so a video plays on
/// while the game's time scale is 0; tests run it on the virtual clock and get the same answer
/// every run.
struct AdSettings {
  /// A load request ends with a video ready; false: the network has nothing to show.
  bool fill = true;
  /// From a load request to the video being ready.
  float loadDelay = 1.0f;
  /// Length of a video; 0 or less completes it the moment it is shown.
  float videoLength = 5.0f;
  /// After each shown video (completed or closed) the next one is requested at once.
  bool reloadAfterShow = true;
};

/// The advertising SDK stand-in: rewarded videos on numbered placements, simulated on this
/// machine. A shown video covers the screen with a countdown and a close button; watched to the
/// end it raises `rewardedVideoCompleted` once, closed early it raises nothing. Nothing leaves the
/// machine.
///
/// One per engine, created by `Get`; `Find` answers null while nobody has started it, which is
/// how callers tell that the SDK is not present.
class Advertising final : public Subsystem {
 public:
  /// The only placement configured, as a rewarded-video placement.
  static constexpr int kRewardedPlacement = 5;

  Advertising() = default;
  ~Advertising() override;
  Advertising(const Advertising&) = delete;
  Advertising& operator=(const Advertising&) = delete;

  /// The current engine's SDK, created on first use.
  static Advertising& Get();
  /// Null when no engine runs or the SDK was never created.
  static Advertising* Find();

  /// May be called again; the latest answer is the one kept.
  void Initialize(bool consent);
  bool initialized() const { return m_initializeCount > 0; }
  /// The consent answer of the latest initialisation; false before any.
  bool consent() const { return m_consent; }
  int initializeCount() const { return m_initializeCount; }

  /// Read when a load starts (delay, fill) and when a video is shown (length).
  AdSettings settings;

  /// Starts fetching a video; a request while one is loading or ready changes nothing.
  /// An unknown placement logs a warning.
  void LoadRewardedVideo(int placement);
  /// True when a video can be shown now.
  bool IsRewardedVideoAvailable(int placement);
  /// Takes over the screen with the ready video. False, with a log line, when none is ready or
  /// a video is already playing.
  bool ShowRewardedVideo(int placement);

  /// Raised once, with the placement, when a shown video has played to its end. Handlers may
  /// remove themselves or show the next video.
  Event<int> rewardedVideoCompleted;

  bool IsShowing() const { return m_showing; }
  /// Real seconds the shown video still has to play; 0 when none plays.
  float RemainingSeconds() const;
  /// What the overlay's close button does: ends the shown video without a reward.
  void CloseVideo();
  /// The overlay while it exists (built at the first show); its close button is the child
  /// named `kCloseButtonName`.
  GameObject* overlay() const;
  static constexpr const char* kOverlayName = "Rewarded Video";
  static constexpr const char* kCloseButtonName = "Close Video";

  /// Ends loads and shows their videos when due.
  void AfterInput() override;

 private:
  enum class LoadState { Idle, Loading, Ready };

  void Advance();
  void EndVideo(bool completed);
  void BuildOverlay();
  void ShowCountdown();

  LoadState m_state = LoadState::Idle;
  double m_readyAt = 0.0;
  bool m_fillAtLoad = true;
  bool m_showing = false;
  double m_videoEndsAt = 0.0;
  int m_shownSeconds = -1;  // the whole seconds the countdown shows
  bool m_consent = false;
  int m_initializeCount = 0;
  Ref<GameObject> m_overlay;
  Ref<Text> m_countdown;
  Ref<RectTransform> m_progressFill;
  std::string m_countdownText;
};

}  // namespace engine
