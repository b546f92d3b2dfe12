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
#include "game/ui/Theme.h"
#include "gameplay/SavedProgress.h"

namespace Vesk {

namespace P = Ui::Palette;
namespace T = Ui::Type;
using engine::Vector2;

namespace {
constexpr Vector2 kBarSize{720.0f, 34.0f};
}

void LoadingBar::OnEnable() {
  m_shownAt = engine::Time::ElapsedTime();
  m_fraction = -1.0f;
  Show(0.0f);
}

void LoadingBar::Update() {
  // The menu's pause runs on scaled time, so the bar's first part does too.
  const float waited = engine::Time::ElapsedTime() - m_shownAt;
  float f = kWaitShare * std::clamp(waitSeconds > 0.0f ? waited / waitSeconds : 1.0f, 0.0f, 1.0f);
  if (const MenuManager* m = menu.get(); m && m->LoadProgress() > 0.0f)
    f = kWaitShare + (1.0f - kWaitShare) * std::clamp(m->LoadProgress(), 0.0f, 1.0f);
  Show(std::max(f, m_fraction));
}

void LoadingBar::Show(float f) {
  if (f == m_fraction) return;
  m_fraction = f;
  if (engine::RectTransform* rect = fill.get()) rect->sizeDelta.x = kBarSize.x * f;
  const int pct = static_cast<int>(f * 100.0f + 0.5f);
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
  if (aspect > 0.0f && aspect < reference) {
    const float half = referenceFieldOfView * 0.5f * engine::Mathf::kDeg2Rad;
    fov = 2.0f * std::atan(std::tan(half) * reference / aspect) * engine::Mathf::kRad2Deg;
  }
  camera->fieldOfView = std::min(fov, 150.0f);
}

void CoinsLabel::Update() {
  const int coins = SavedProgress::TotalCash();
  if (coins == m_shown) return;
  m_shown = coins;
  if (engine::Text* t = text.get()) t->text = std::to_string(coins);
}

engine::GameObject& BuildLoadingPanel(engine::Transform& parent, const std::string& name,
                                      const std::string& title, float waitSeconds) {
  auto& panel = Ui::Backdrop(parent, name, P::Night);
  auto& screen = Ui::Screen(panel.transform(), name + "Screen");
  engine::Transform& s = screen.transform();
  Ui::Label(s, name + "Title", title, Kit::Layout::Centred({640, 430}, {900, 80}), T::Title, P::Accent);
  Ui::Label(s, name + "Hint", "Pick riders up at their stops and drop them off before the clock runs out",
            Kit::Layout::Centred({640, 170}, {1000, 40}), T::Caption, P::Muted);
  auto& track = Kit::Panel({.name = name + "Track",
                            .parent = &s,
                            .layout = Kit::Layout::Centred({640, 320}, kBarSize + Vector2{8, 8}),
                            .color = P::Card});
  auto& fill = Kit::Panel({.name = name + "Fill",
                           .parent = &track.transform(),
                           .layout = Kit::Layout::At({0.0f, 0.5f}, {4.0f, 0.0f}, {0.0f, kBarSize.y}),
                           .color = P::Accent});
  fill.GetComponent<engine::RectTransform>()->pivot = {0.0f, 0.5f};
  auto& pct =
      Ui::Label(s, name + "Percent", "0%", Kit::Layout::Centred({640, 260}, {300, 40}), T::Body, P::Text);
  pct.text.reserve(8);
  auto& bar = panel.AddComponent<LoadingBar>();
  bar.waitSeconds = waitSeconds;
  bar.fill = fill.GetComponent<engine::RectTransform>();
  bar.percent = &pct;
  panel.SetActive(false);
  return panel;
}

WatchVideoAdHandler& BuildVideoPrompt(int sortingOrder) {
  auto& canvas = Kit::Canvas({.name = "PromptCanvas", .sortingOrder = sortingOrder});
  auto& root = Ui::Backdrop(canvas.transform(), "WatchVideoPrompt");
  auto& screen = Ui::Screen(root.transform(), "PromptScreen");
  auto& card = Ui::Card(screen.transform(), "PromptCard", {640, 360}, {760, 400});
  engine::Transform& c = card.transform();
  auto& title =
      Ui::Label(c, "PromptTitle", "", Kit::Layout::Centred({380, 320}, {680, 70}), T::Title, P::Accent);
  auto& reward =
      Ui::Label(c, "PromptReward", "", Kit::Layout::Centred({380, 225}, {680, 60}), T::Body, P::Text);
  auto& watch =
      Ui::Button(c, "Watch", "WATCH VIDEO", Kit::Layout::Centred({215, 90}, {300, 96}), Ui::Style::Primary);
  auto& cancel =
      Ui::Button(c, "Cancel", "NO, THANKS", Kit::Layout::Centred({545, 90}, {300, 96}), Ui::Style::Quiet);
  auto& handler = root.AddComponent<WatchVideoAdHandler>();
  handler.TitleText = &title;
  handler.RewardforText = &reward;
  handler.WatchVideo = &watch;
  handler.Cancel = &cancel;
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
