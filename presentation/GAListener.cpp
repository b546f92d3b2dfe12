/*
 * Reports button presses to analytics. BindTo attaches one of the handlers to a button's click,
 * and each handler hands its fixed event name to Send. The listener keeps no state between
 * presses, but the binding calls back through this object.
 */
#include "presentation/GAListener.h"

#include "engine/core/Delegate.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/Button.h"

namespace Vesk {

namespace {

// The value is 0 for each event, so reports can be told apart by name alone.
void Send(const char* event) { engine::Analytics::NewDesignEvent(event, 0.0f); }

}  // namespace

// Bind pairs the member function pointer with this listener, so a new handler must match Report:
// no arguments and no result.
void GAListener::BindTo(engine::Button& button, Report report) {
  button.onClick.AddPersistentListener(engine::Action::Bind(this, report));
}

void GAListener::Awake() { engine::Analytics::Initialize(); }

// The event names are plain text, independent of the method names: renaming a method leaves its
// reports unchanged, while editing the string reports a different event.
void GAListener::Play_BtnClick() { Send("UI_Navigation:Main_Menu_Screen:Play_BtnClick"); }
void GAListener::MoreApps_BtnClick() { Send("UI_Navigation:Main_Menu_Screen:MoreApps_BtnClick"); }
void GAListener::RateUs_BtnClick() { Send("UI_Navigation:Main_Menu_Screen:RateUs_BtnClick"); }
void GAListener::PrivacyPolicy_BtnClick() { Send("UI_Navigation:Main_Menu_Screen:PrivacyPolicy_BtnClick"); }
void GAListener::Exit_BtnClick() { Send("UI_Navigation:Main_Menu_Screen:Exit_BtnClick"); }
void GAListener::Back_BtnClick() { Send("UI_Navigation:Level_Selection_Screen:Back_BtnClick"); }
// The panel moves from the method's prefix into the middle part of the name: PauseResume_BtnClick
// is reported as Resume_BtnClick under Pause_Panel.
void GAListener::PauseResume_BtnClick() { Send("UI_Navigation:Pause_Panel:Resume_BtnClick"); }
void GAListener::PauseMainMenu_BtnClick() { Send("UI_Navigation:Pause_Panel:MainMenu_BtnClick"); }
void GAListener::PauseRestart_BtnClick() { Send("UI_Navigation:Pause_Panel:Restart_BtnClick"); }
void GAListener::LevelCompleteNext_BtnClick() { Send("UI_Navigation:LevelComplete_Panel:Next_BtnClick"); }
void GAListener::LevelCompleteMainMenu_BtnClick() { Send("UI_Navigation:LevelComplete_Panel:MainMenu_BtnClick"); }
void GAListener::LevelCompleteRestart_BtnClick() { Send("UI_Navigation:LevelComplete_Panel:Restart_BtnClick"); }
void GAListener::LevelFailedMainMenu_BtnClick() { Send("UI_Navigation:LevelFailed_Panel:MainMenu_BtnClick"); }
void GAListener::LevelFailedRestart_BtnClick() { Send("UI_Navigation:LevelFailed_Panel:Restart_BtnClick"); }
void GAListener::ExitYes_BtnClick() { Send("UI_Navigation:Exit_Panel:Yes_BtnClick"); }
void GAListener::ExitNo_BtnClick() { Send("UI_Navigation:Exit_Panel:No_BtnClick"); }
void GAListener::UserConsentYes_BtnClick() { Send("UI_Navigation:UserConsent_Panel:Yes_BtnClick"); }
void GAListener::UserConsentNo_BtnClick() { Send("UI_Navigation:UserConsent_Panel:No_BtnClick"); }
void GAListener::UserConsentPrivacyPolicy_BtnClick() { Send("UI_Navigation:UserConsent_Panel:PrivacyPolicy_BtnClick"); }

}  // namespace Vesk
