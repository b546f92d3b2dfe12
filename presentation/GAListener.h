#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
}

namespace Vesk {

/// Reports button presses to analytics as design events named
/// "UI_Navigation:<screen or panel>:<button>_BtnClick", each with the value 0. Each method is
/// bound to its button beside the button's own handler, one line per button:
///     analytics.BindTo(resumeButton, &GAListener::PauseResume_BtnClick);
/// Starts the analytics SDK when it is created; a scene that holds one starts it again.
class GAListener : public engine::Behaviour {
 public:
  using Report = void (GAListener::*)();

  GAListener() = default;
  GAListener(const GAListener&) = default;

  /// Adds `report` to the button's scene binding, after the handlers already bound.
  void BindTo(engine::Button& button, Report report);

  void Awake() override;

  void Play_BtnClick();
  void MoreApps_BtnClick();
  void RateUs_BtnClick();
  void PrivacyPolicy_BtnClick();
  void Exit_BtnClick();
  void Back_BtnClick();
  void PauseResume_BtnClick();
  void PauseMainMenu_BtnClick();
  void PauseRestart_BtnClick();
  void LevelCompleteNext_BtnClick();
  void LevelCompleteMainMenu_BtnClick();
  void LevelCompleteRestart_BtnClick();
  void LevelFailedMainMenu_BtnClick();
  void LevelFailedRestart_BtnClick();
  void ExitYes_BtnClick();
  void ExitNo_BtnClick();
  void UserConsentYes_BtnClick();
  void UserConsentNo_BtnClick();
  void UserConsentPrivacyPolicy_BtnClick();
};

}  // namespace Vesk
