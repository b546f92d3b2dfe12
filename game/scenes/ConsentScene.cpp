/*
 * Builds the opening screen: a title backdrop, a hidden card asking about personalised videos, and
 * a hidden corner button for the privacy policy. The widgets are created first, then handed to the
 * consent manager, which receives the clicks and holds the objects it may show or hide. Each
 * button is also bound to an analytics handler. Nothing here decides whether the question is
 * asked.
 */
#include "game/scenes/ConsentScene.h"

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "frontend/UserConsentManager.h"
#include "game/audio/GameSounds.h"
#include "game/scenes/GameUrls.h"
#include "game/scenes/SceneKit.h"
#include "game/ui/FitText.h"
#include "game/ui/FocusNavigator.h"
#include "game/ui/Theme.h"
#include "presentation/GAListener.h"

namespace Vesk {

using engine::Action;
using engine::Vector2;
namespace P = Ui::Palette;
namespace T = Ui::Type;

void BuildConsentScene() {
  Ui::AddFocusNavigator();
  Kit::Camera({.clearColor = P::Night});
  Sounds::AddSceneAudio(false);
  // Created before the widgets and kept by reference, as each button is bound to it at the end.
  auto& analytics = engine::GameObject::Create("Analytics").AddComponent<GAListener>();

  using Kit::Layout;
  auto& canvas = Kit::Canvas(Ui::ShapedCanvas("ConsentCanvas"));
  auto& background = Ui::Backdrop(canvas.transform(), "Background", P::Night);
  auto& bgScreen = Ui::Screen(background.transform(), "BackgroundScreen");
  // Each pair of layouts gives the wide screen first and the tall one second. The x centres 640
  // and 360 are the middles of screens 1280 and 720 units across.
  Ui::Label(bgScreen.transform(), "GameTitle", "SKYFARE",
            {Layout::Centred({640, 470}, {900, 120}), Layout::Centred({360, 780}, {680, 120})}, T::Display, P::Accent);
  Ui::Label(bgScreen.transform(), "Tagline", "Hover-bike taxi over the city",
            {Layout::Centred({640, 385}, {900, 50}), Layout::Centred({360, 690}, {680, 50})}, T::Heading, P::Muted);
  Ui::Label(bgScreen.transform(), "Starting", "Starting...",
            {Layout::Centred({640, 120}, {600, 40}), Layout::Centred({360, 200}, {600, 40})}, T::Body, P::Muted);

  auto& terms = Ui::Backdrop(canvas.transform(), "TermsPanel");
  auto& termsScreen = Ui::Screen(terms.transform(), "TermsScreen");
  // Tall: the card narrows and grows, the body wraps onto more lines and the answers stack.
  auto& card = Ui::Card(termsScreen.transform(), "TermsCard", {640, 360}, {860, 520}, Vector2{660, 760});
  engine::Transform& c = card.transform();
  // Positions on the card count from its own lower corner: 430 is half of the 860 wide card and
  // 330 half of the 660 tall one. Changing the card size means moving these centres too.
  Ui::Label(c, "TermsTitle", "Welcome aboard",
            {Layout::Centred({430, 440}, {780, 70}), Layout::Centred({330, 690}, {600, 70})}, T::Title, P::Accent);
  // The fitting box combines the tighter side of each layout, 600 wide from the tall one and 170
  // high from the wide one, so a single font size and set of line breaks serves both label boxes.
  const Ui::FittedText body = Ui::FitToBox(
      "Skyfare counts which buttons are pressed to get better, and offers rewarded videos you choose to "
      "watch. May we show you personalised videos?",
      T::Body, {600, 170}, 5);
  Ui::Label(c, "TermsBody", body.text,
            {Layout::Centred({430, 305}, {780, 170}), Layout::Centred({330, 505}, {600, 220})}, body.fontSize, P::Text);
  // Side by side, the answers span 125 to 415 and 445 to 735, a gap of 30 centred on the card.
  // Stacked, this one spans 255 to 355 and the other 137 to 233, leaving 22 between them.
  auto& yes = Ui::Button(c, "Yes", "YES, GLADLY",
                         {Layout::Centred({270, 150}, {290, 96}), Layout::Centred({330, 305}, {480, 100})},
                         Ui::Style::Primary);
  auto& no = Ui::Button(c, "No", "NO, THANKS",
                        {Layout::Centred({590, 150}, {290, 96}), Layout::Centred({330, 185}, {480, 96})},
                        Ui::Style::Quiet);
  auto& privacy = Ui::Button(c, "PrivacyPolicy", "Privacy policy",
                             {Layout::Centred({430, 50}, {300, 60}), Layout::Centred({330, 70}, {360, 70})},
                             Ui::Style::Secondary, T::Caption + 2.0f);
  // Hidden once its contents are complete. This function never shows it again; the manager gets it
  // as `TermsPanel`.
  terms.SetActive(false);

  // Shown only when the consent screen runs outside the first scene.
  auto& privacyCorner = Ui::Button(canvas.transform(), "PrivacyButton", "Privacy policy",
                                   Kit::Layout::At({1.0f, 0.0f}, {-20.0f, 20.0f}, {260.0f, 60.0f}),
                                   Ui::Style::Secondary, T::Caption);
  privacyCorner.gameObject().SetActive(false);

  auto& consent = engine::GameObject::Create("UserConsentManager").AddComponent<UserConsentManager>();
  consent.TermsPanel = &terms;
  // Passes the whole object rather than the button component, so that hiding it removes the label
  // along with the click area.
  consent.PrivacyButton = &privacyCorner.gameObject();
  consent.Background = &background;
  consent.PrivacyPolicyURL = std::string(Urls::PrivacyPolicy);
  // Each button gets both its action and its analytics binding, so a new button needs the same two
  // lines or its presses go uncounted.
  yes.onClick.AddPersistentListener(Action::Bind(&consent, &UserConsentManager::OnClickYes));
  analytics.BindTo(yes, &GAListener::UserConsentYes_BtnClick);
  no.onClick.AddPersistentListener(Action::Bind(&consent, &UserConsentManager::OnClickNo));
  analytics.BindTo(no, &GAListener::UserConsentNo_BtnClick);
  privacy.onClick.AddPersistentListener(Action::Bind(&consent, &UserConsentManager::PrivacyPolicy));
  analytics.BindTo(privacy, &GAListener::UserConsentPrivacyPolicy_BtnClick);
  // Shares the card button's action and analytics handler, so presses of the two privacy buttons
  // are counted together.
  privacyCorner.onClick.AddPersistentListener(Action::Bind(&consent, &UserConsentManager::PrivacyPolicy));
  analytics.BindTo(privacyCorner, &GAListener::UserConsentPrivacyPolicy_BtnClick);
}

}  // namespace Vesk
