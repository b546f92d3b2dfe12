/*
 * Builds UI pieces for scenes (a loading panel, a video prompt, a coin badge) and runs the small
 * behaviours that keep displays current. The Build functions lay out widgets, wire component
 * references and return the part a caller needs; the loading panel and the prompt come back
 * inactive, so they have to be activated to be seen. LoadingBar and CoinsLabel then poll in
 * Update, one the menu's load progress, the other the saved cash, and touch their labels only when
 * the shown value changes. KeepWidthInView stands apart and adjusts the camera on its own object.
 */
#include "game/scenes/ScenePieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Store.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/WatchVideoAdHandler.h"
#include "framework/GameNames.h"
#include "frontend/MenuManager.h"
#include "game/ui/FitText.h"
#include "game/ui/Theme.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace P = Ui::Palette;
namespace T = Ui::Type;
using engine::Vector2;

namespace {
constexpr Vector2 kBarSize{720.0f, 34.0f};
}

// Restarts the bar for each showing. The -1 lies outside the 0 to 1 range, so Show(0) passes its
// equality check even if the last showing ended at 0.
void LoadingBar::OnEnable() {
  m_shownAt = engine::Time::ElapsedTime();
  m_fraction = -1.0f;
  Show(0.0f);
}

void LoadingBar::Update() {
  // The menu's pause runs on scaled time, so the bar's first part does too.
  const float waited = engine::Time::ElapsedTime() - m_shownAt;
  // A wait of zero or less counts as finished, which avoids the division and fills the wait share
  // at once. With a wait of 4 seconds, 1 second gives 0.35 * 0.25 = 0.0875, shown as 9%.
  float f = kWaitShare * std::clamp(waitSeconds > 0.0f ? waited / waitSeconds : 1.0f, 0.0f, 1.0f);
  // Reported progress replaces the timed value: 0.6 gives 0.35 + 0.65 * 0.6 = 0.74. Without a menu
  // or any progress the bar stops at 35%.
  if (const MenuManager* m = menu.get(); m && m->LoadProgress() > 0.0f)
    f = kWaitShare + (1.0f - kWaitShare) * std::clamp(m->LoadProgress(), 0.0f, 1.0f);
  // Keeps the highest share reached, so progress falling back to 0 leaves the bar where it stands.
  Show(std::max(f, m_fraction));
}

void LoadingBar::Show(float f) {
  if (f == m_fraction) return;
  m_fraction = f;
  if (engine::RectTransform* rect = fill.get()) rect->anchorMax.x = f;  // a share of the track, in any shape
  const int pct = static_cast<int>(f * 100.0f + 0.5f);
  // The fill can move by less than one percent, so the text has its own check and is formatted
  // only for a new whole number.
  if (engine::Text* t = percent.get(); t && pct != m_percentShown) {
    m_percentShown = pct;
    std::snprintf(m_buffer, sizeof m_buffer, "%d%%", pct);
    t->text.assign(m_buffer);  // fits the string's reserved space: no allocation per frame
  }
}

void KeepWidthInView::LateUpdate() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  const float reference = engine::Canvas::kReferenceResolution.x / engine::Canvas::kReferenceResolution.y;
  const float aspect = engine::Screen::aspect();
  float fov = referenceFieldOfView;
  // The zero check guards the division below; at the reference shape or wider the vertical angle
  // stays as set.
  if (aspect > 0.0f && aspect < reference) {
    const float half = referenceFieldOfView * 0.5f * engine::Mathf::kDeg2Rad;
    const float share = aspect < 1.0f ? std::clamp(tallWidthShare, 0.1f, 1.0f) : 1.0f;
    // Widens the half-angle's tangent by the ratio of the aspects, since visible width is that
    // tangent times the aspect. From 60 degrees, a 16:9 reference and a 9:16 window give about 123
    // degrees at full share.
    fov = 2.0f * std::atan(std::tan(half) * share * reference / aspect) * engine::Mathf::kRad2Deg;
    // A small tallWidthShare could narrow the view below the reference: 0.1 in that 9:16 window
    // gives about 21 degrees, raised here to 60.
    fov = std::max(fov, referenceFieldOfView);
  }
  camera->fieldOfView = std::min(fov, 150.0f);
}

void CoinsLabel::Update() {
  const int coins = SavedProgress::TotalCash();
  // m_shown starts at -1, so a balance of 0 is still written on the first Update.
  if (coins == m_shown) return;
  m_shown = coins;
  if (engine::Text* t = text.get()) t->text = std::to_string(coins);
}

// Leaves the bar's menu reference unset: a caller has to fill it in, or the bar never passes its
// wait share.
engine::GameObject& BuildLoadingPanel(engine::Transform& parent, const std::string& name,
                                      const std::string& title, float waitSeconds) {
  using Kit::Layout;
  auto& panel = Ui::Backdrop(parent, name, P::Night);
  auto& screen = Ui::Screen(panel.transform(), name + "Screen");
  engine::Transform& s = screen.transform();
  Ui::Label(s, name + "Title", title, {Layout::Centred({640, 430}, {900, 80}), Layout::Centred({360, 760}, {680, 80})},
            T::Title, P::Accent);
  // Two lines, so the hint keeps its size in a narrow window too.
  const Ui::FittedText hint = Ui::FitToBox(
      "Pick riders up at their stops and drop them off before the clock runs out", T::Caption, {660, 60}, 2);
  Ui::Label(s, name + "Hint", hint.text,
            {Layout::Centred({640, 170}, {1000, 60}), Layout::Centred({360, 330}, {660, 60})}, hint.fontSize, P::Muted);
  // The track is 8 units larger than the bar each way and the inset takes 8 off again, leaving a
  // 4-unit rim around the fill. The tall layout keeps this: 608 wide outside, 600 inside.
  auto& track = Kit::Panel({.name = name + "Track",
                            .parent = &s,
                            .layout = Layout::Centred({640, 320}, kBarSize + Vector2{8, 8}),
                            .color = P::Card});
  Kit::Portrait(track, Layout::Centred({360, 640}, {608, kBarSize.y + 8}));
  auto& inset = Kit::Panel({.name = name + "Inset",
                            .parent = &track.transform(),
                            .layout = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {-8.0f, -8.0f}}});
  // Both horizontal anchors start at 0, so the fill has no width until Show raises anchorMax.x.
  auto& fill = Kit::Panel({.name = name + "Fill",
                           .parent = &inset.transform(),
                           .layout = {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {}, {}},
                           .color = P::Accent});
  auto& pct = Ui::Label(s, name + "Percent", "0%",
                        {Layout::Centred({640, 260}, {300, 40}), Layout::Centred({360, 575}, {300, 40})}, T::Body,
                        P::Text);
  pct.text.reserve(8);
  auto& bar = panel.AddComponent<LoadingBar>();
  bar.waitSeconds = waitSeconds;
  bar.fill = fill.GetComponent<engine::RectTransform>();
  bar.percent = &pct;
  panel.SetActive(false);
  return panel;
}

WatchVideoAdHandler& BuildVideoPrompt(int sortingOrder) {
  using Kit::Layout;
  auto& canvas = Kit::Canvas(Ui::ShapedCanvas("PromptCanvas", sortingOrder));
  auto& root = Ui::Backdrop(canvas.transform(), "WatchVideoPrompt");
  auto& screen = Ui::Screen(root.transform(), "PromptScreen");
  // Tall: the two answers stacked under the question.
  auto& card = Ui::Card(screen.transform(), "PromptCard", {640, 360}, {760, 400}, Vector2{660, 500});
  engine::Transform& c = card.transform();
  auto& title = Ui::Label(c, "PromptTitle", "",
                          {Layout::Centred({380, 320}, {680, 70}), Layout::Centred({330, 420}, {600, 70})}, T::Title,
                          P::Accent);
  auto& reward = Ui::Label(c, "PromptReward", "",
                           {Layout::Centred({380, 225}, {680, 60}), Layout::Centred({330, 320}, {600, 60})}, T::Body,
                           P::Text);
  auto& watch = Ui::Button(c, "Watch", "WATCH VIDEO",
                           {Layout::Centred({215, 90}, {300, 96}), Layout::Centred({330, 190}, {440, 96})},
                           Ui::Style::Primary);
  auto& cancel = Ui::Button(c, "Cancel", "NO, THANKS",
                            {Layout::Centred({545, 90}, {300, 96}), Layout::Centred({330, 75}, {440, 84})},
                            Ui::Style::Quiet);
  auto& handler = root.AddComponent<WatchVideoAdHandler>();
  handler.TitleText = &title;
  handler.RewardforText = &reward;
  handler.WatchVideo = &watch;
  handler.Cancel = &cancel;
  // Hidden only after the handler has its labels and buttons. The handler sits on this root, so
  // its object is the one to activate.
  root.SetActive(false);
  return handler;
}

CoinsLabel& BuildCoinsBadge(engine::Transform& parent) {
  auto& badge = Kit::Panel({.name = "CoinsBadge",
                            .parent = &parent,
                            .layout = Kit::Layout::At({1.0f, 1.0f}, {-24.0f, -24.0f}, {240.0f, 64.0f}),
                            .color = engine::Color{0.0f, 0.0f, 0.0f, 0.35f}});
  Ui::CoinIcon(badge.transform(), "CoinIcon", Kit::Layout::At({0.0f, 0.5f}, {14.0f, 0.0f}, {44.0f, 44.0f}));
  auto& text = Ui::Label(badge.transform(), "Coins", "",
                         Kit::Layout::At({1.0f, 0.5f}, {-16.0f, 0.0f}, {170.0f, 50.0f}), T::Heading, P::Gold,
                         engine::TextAnchor::MiddleRight);
  auto& label = badge.AddComponent<CoinsLabel>();
  label.text = &text;
  return label;
}

}  // namespace Vesk
