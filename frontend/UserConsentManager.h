#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vesk {

/// The first thing the game runs. In the first scene of the build it starts the analytics SDK,
/// asks for consent on the very first launch and moves on to the menu scene 7.5 s after the
/// answer (or after start on later launches). The ads SDK is started only with the player's
/// answer: granted after yes, refused (non-personalised ads) after no, never before an answer.
/// In any later scene it shows a privacy-policy button instead and never changes the scene.
class UserConsentManager : public engine::Behaviour {
 public:
  /// Scaled seconds from the answer (or start) to LoadNextScene, and from there to the load.
  static constexpr float kMoveOnDelay = 5.0f;
  static constexpr float kLoadingDelay = 2.5f;

  /// The terms and consent panel with its yes, no and privacy-policy buttons; hidden in the
  /// scene data.
  engine::Ref<engine::GameObject> TermsPanel;
  /// Shown only outside the first scene.
  engine::Ref<engine::GameObject> PrivacyButton;
  /// The first scene's backdrop; hidden outside it.
  engine::Ref<engine::GameObject> Background;
  /// Setting: the privacy-policy page (http or https).
  std::string PrivacyPolicyURL;

  void OnClickYes();
  void OnClickNo();
  void PrivacyPolicy();
  /// Starts analytics again and loads the next scene of the build kLoadingDelay later.
  void LoadNextScene();
  /// Loads the scene after this one in the build.
  void Loading();

  void Start() override;

 private:
  void Answer(bool consent);
  static bool InFirstScene();

  bool m_movingOn = false;
};

}  // namespace Vesk
