/*
 * Runs the consent component in small registered scenes and follows the player's answer from the
 * panel into Store, on to the ads SDK, and then to the menu after a wait of 7.5 seconds. Launch
 * starts from whatever Store holds at that moment, so saved answers must be written before it.
 * BuildConsent refills the shared ConsentParts on each load of a scene with the component, and the
 * tests press the handlers through those pointers.
 */
#include "frontend/UserConsentManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Store.h"
#include "engine/platform/Advertising.h"
#include "engine/platform/Analytics.h"
#include "support/World.h"

using engine::Advertising;
using engine::SceneManager;
using engine::Store;

namespace {

struct ConsentParts {
  Vesk::UserConsentManager* consent = nullptr;
  engine::GameObject* terms = nullptr;
  engine::GameObject* privacy = nullptr;
  engine::GameObject* background = nullptr;
};

void BuildConsent(ConsentParts& p) {
  p.terms = &engine::GameObject::Create("TermsPanel");
  // Both panel and button start hidden, so finding one active shows that the component turned it
  // on.
  p.terms->SetActive(false);
  p.privacy = &engine::GameObject::Create("PrivacyButton");
  p.privacy->SetActive(false);
  p.background = &engine::GameObject::Create("Background");
  p.consent = &engine::GameObject::Create("Consent").AddComponent<Vesk::UserConsentManager>();
  p.consent->TermsPanel = p.terms;
  p.consent->PrivacyButton = p.privacy;
  p.consent->Background = p.background;
  p.consent->PrivacyPolicyURL = "https://skyfare.example.com/privacy";
}

// Build index 0 is the consent scene, 1 the menu; "Settings" is a later scene holding the
// component too.
struct Consent : ::testing::Test {
  skyfare::test::World w;
  ConsentParts p;
  std::vector<std::string> opened;

  Consent() {
    engine::Analytics::Reset();
    // The opener captures this fixture, so the destructor has to replace it before the fixture is
    // gone.
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    // Registration order gives the build indexes, and Launch depends on the consent scene being
    // first.
    SceneManager::AddToBuild("Consent", [this] { BuildConsent(p); });
    SceneManager::AddToBuild("Menu", [] { engine::GameObject::Create("Menu"); });
    SceneManager::AddToBuild("Settings", [this] { BuildConsent(p); });
  }
  ~Consent() override {
    engine::Application::SetUrlOpener({});
    engine::Analytics::Reset();
  }
  void Launch() {
    w.engine().LoadFirstScene();
    w.Step();
  }
  std::string Scene() const { return SceneManager::GetActiveScene().name; }
  /// Runs until just before and just after `seconds` from now, checking the menu comes only then.
  void ExpectMenuAfter(float seconds) {
    // For 7.5 this looks at 7.45 s and again at 7.55 s.
    w.StepSeconds(seconds - 0.05f);
    EXPECT_EQ(Scene(), "Consent");
    w.StepSeconds(0.1f);
    EXPECT_EQ(Scene(), "Menu");
  }
};

TEST_F(Consent, FirstLaunchWaitsForTheAnswerWithoutStartingAds) {
  Advertising& ads = Advertising::Get();  // the executable creates the SDK at launch
  Launch();
  EXPECT_TRUE(p.terms->activeSelf());
  EXPECT_TRUE(engine::Analytics::IsInitialized());
  // Four times the usual wait, so a running timer would have changed the scene by now.
  w.StepSeconds(30.0f);
  EXPECT_EQ(Scene(), "Consent");
  EXPECT_FALSE(ads.initialized()) << "no ads before the player answered";
}

TEST_F(Consent, TheAnswerIsStoredAndPassedToTheAdsSdkThenTheMenuFollows) {
  for (const bool yes : {true, false}) {
    // Without this the second pass would find TermsShown set and skip the panel.
    Store::DeleteAll();
    Launch();
    yes ? p.consent->OnClickYes() : p.consent->OnClickNo();
    EXPECT_EQ(Store::GetInt("userConsent"), yes ? 1 : 0);
    EXPECT_EQ(Store::GetInt("TermsShown"), 1);
    EXPECT_FALSE(p.terms->activeSelf());
    ASSERT_NE(Advertising::Find(), nullptr);
    EXPECT_TRUE(Advertising::Find()->initialized());
    EXPECT_EQ(Advertising::Find()->consent(), yes) << "no means non-personalised ads";
    ExpectMenuAfter(7.5f);
  }
}

TEST_F(Consent, ADoubleTapAnswersOnceMoreButLoadsTheMenuOnce) {
  Launch();
  p.consent->OnClickYes();
  w.StepSeconds(1.0f);
  p.consent->OnClickNo();
  EXPECT_EQ(Store::GetInt("userConsent"), 0);
  EXPECT_FALSE(Advertising::Find()->consent());
  // 1 s plus 6.5 s is 7.5 s from the first tap: the second tap does not restart the wait.
  ExpectMenuAfter(6.5f);
  // The clock is at 7.55 s; a second wait begun at 1 s would end at 8.5 s, well inside these 3 s.
  w.StepSeconds(3.0f);
  EXPECT_EQ(w.CountLogs("not in the build list"), 0);
  EXPECT_EQ(Scene(), "Menu");
}

TEST_F(Consent, LaterLaunchesSkipThePanelUseTheStoredAnswerAndReachTheMenuAfterSevenAndAHalfSeconds) {
  Store::SetInt("TermsShown", 1);
  Store::SetInt("userConsent", 0);
  Launch();
  EXPECT_FALSE(p.terms->activeSelf());
  ASSERT_NE(Advertising::Find(), nullptr);
  EXPECT_FALSE(Advertising::Find()->consent());
  // Launch's own step has already used 1/64 s of the wait.
  ExpectMenuAfter(7.5f - 1.0f / 64.0f);
  EXPECT_EQ(engine::Analytics::InitializeCount(), 2);  // at start and again before the load
}

TEST_F(Consent, InALaterSceneItShowsThePrivacyButtonAndNeverChangesTheScene) {
  Store::SetInt("TermsShown", 1);
  Store::SetInt("userConsent", 1);
  // This scene has build index 2, so the component starts outside the launch scene.
  w.engine().LoadSceneNow("Settings");
  w.Step();
  EXPECT_FALSE(p.background->activeSelf());
  EXPECT_TRUE(p.privacy->activeSelf());
  EXPECT_TRUE(Advertising::Find()->consent());

  p.terms->SetActive(true);
  p.consent->OnClickNo();
  EXPECT_EQ(Store::GetInt("userConsent"), 0);
  EXPECT_FALSE(p.terms->activeSelf());
  // Longer than the 7.5 s wait, so a timer started by the answer above would show.
  w.StepSeconds(10.0f);
  EXPECT_EQ(Scene(), "Settings");

  p.consent->PrivacyPolicy();
  EXPECT_EQ(opened, std::vector<std::string>{"https://skyfare.example.com/privacy"});
  EXPECT_EQ(Scene(), "Settings");
}

}  // namespace
