#include "frontend/UserConsentManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Analytics.h"
#include "framework/GameNames.h"

namespace Vesk {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

bool Answered() { return engine::Store::GetInt(Keys::TermsShown) != 0; }

// Only exactly 1 is a yes; a missing or damaged answer counts as refused.
void StartAdsWithStoredAnswer() { engine::Advertising::Get().Initialize(engine::Store::GetInt(Keys::UserConsent) == 1); }

}  // namespace

bool UserConsentManager::InFirstScene() { return engine::SceneManager::GetActiveScene().buildIndex == 0; }

void UserConsentManager::Start() {
  // Local only: nothing leaves the machine, so it may start before the answer.
  engine::Analytics::Initialize();
  if (!InFirstScene()) {
    SetShown(Background, false);
    SetShown(PrivacyButton, true);
    if (Answered()) StartAdsWithStoredAnswer();
    return;
  }
  if (Answered()) {
    StartAdsWithStoredAnswer();
    m_movingOn = true;
    Invoke(&UserConsentManager::LoadNextScene, kMoveOnDelay);
    return;
  }
  SetShown(TermsPanel, true);
}

void UserConsentManager::OnClickYes() { Answer(true); }

void UserConsentManager::OnClickNo() { Answer(false); }

void UserConsentManager::Answer(bool consent) {
  engine::Store::SetInt(Keys::UserConsent, consent ? 1 : 0);
  engine::Store::SetInt(Keys::TermsShown, 1);
  engine::Advertising::Get().Initialize(consent);
  SetShown(TermsPanel, false);
  // A second answer (a double tap) changes the stored answer but schedules no second load.
  if (InFirstScene() && !m_movingOn) {
    m_movingOn = true;
    Invoke(&UserConsentManager::LoadNextScene, kMoveOnDelay);
  }
}

void UserConsentManager::PrivacyPolicy() {
  if (PrivacyPolicyURL.empty()) {
    engine::Log::Warning("No privacy-policy address is set; nothing opened");
    return;
  }
  engine::Application::OpenURL(PrivacyPolicyURL);
}

void UserConsentManager::LoadNextScene() {
  engine::Analytics::Initialize();
  Invoke(&UserConsentManager::Loading, kLoadingDelay);
}

void UserConsentManager::Loading() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex + 1);
}

}  // namespace Vesk
