/*
 * Builds the riding readout panel and keeps it in step with one bike. AddRideHud creates the
 * widgets and hands their references to the component; LateUpdate then runs a fixed sequence:
 * pads, bike lookup, mode and placement, speed, height, engine gauge, hint. Bind has to come
 * before the readouts because it fills the cached components they read and resets the shown
 * values. Those shown values are the shared state: each reading is rounded to an integer key, and
 * a widget is touched when its key differs from the stored one. Speed, height and force numbers
 * also wait for the refresh timer, while the gauge bars and the hint follow each frame.
 */
#include "game/hud/RideHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/scenes/SceneKit.h"
#include "gameplay/ControlSwitcher.h"
#include "gameplay/GroundProbe.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::KeyCode;
using engine::Vector2;

// One metre per second is 3.6 km/h, so a bike at 10 m/s reads 36.
constexpr float kKmhPerMs = 3.6f;
// The caps bound the length of the formatted numbers: speed stops at four digits and force at
// "999.9", well inside kReadoutCapacity.
constexpr int kMostKmh = 9999;
constexpr int kMostForceTenths = 9999;
// The ray starts a little above the bike's origin, inside its hull.
constexpr float kProbeLift = 0.3f;
// Below this many metres the height shows tenths.
constexpr float kFineHeight = 10.0f;
// Quantised values with nothing behind them: no bike, or a height out of reach.
constexpr int kAbsent = -2;
// Far above the largest measured height key, which is 1000 plus the height in metres, so the two
// cannot be confused at ordinary ranges.
constexpr int kOutOfReach = 1 << 30;
// Every readout fits this many characters; the texts reserve room for it at build time.
constexpr std::size_t kReadoutCapacity = 32;
// The longest line in kHintLines has 31 characters; a longer one must still fit here, or assigning
// it would allocate.
constexpr std::size_t kHintCapacity = 64;
constexpr float kHintGap = 10.0f;

// The values index kModeWords, so both lists must keep the same order and length.
enum Mode : int { kNoBike, kGround, kFlight, kWaiting };
constexpr const char* kModeWords[] = {"-", "GROUND MODE", "FLIGHT MODE", "WAITING"};

struct HintLines {
  const char* keys;
  const char* touch;
};
// Indexed by RideHud::Hint.
constexpr HintLines kHintLines[] = {
    {"", ""},
    {"Hold Space to lift off", "Hold Up to lift off"},
    {"Top height: the lift fades out", "Top height: the lift fades out"},
    {"Space lifts in flight: press K", "Tap FLY / DRIVE to fly first"},
    {"Q and E turn in flight: press K", "Tap FLY / DRIVE to fly first"},
    {"Press R to set the bike upright", "Press R to set the bike upright"},
    {"Wait: riders getting on or off", "Wait: riders getting on or off"},
};

bool Held(KeyCode a, KeyCode b) { return engine::Input::GetKey(a) || engine::Input::GetKey(b); }

// Any input that would move the bike in either driving mode. Choose uses it to explain the wait to
// a rider who is trying to drive, not to one who is idle.
bool Steering() {
  return engine::Input::GetAxis("Horizontal") != 0.0f || engine::Input::GetAxis("Vertical") != 0.0f ||
         Held(KeyCode::Space, KeyCode::C) || Held(KeyCode::Q, KeyCode::E);
}

// An unset reference is skipped, so a HUD wired with only some of its texts still runs.
void Write(const engine::Ref<engine::Text>& text, std::string_view value) {
  // Within the capacity reserved at build time: no allocation.
  if (engine::Text* t = text.get()) t->text.assign(value);
}

// Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// The enum value is the table row, so a new Hint needs a row at the same position in kHintLines.
// None maps to two empty strings.
std::string_view RideHud::HintText(Hint hint, bool touch) {
  const HintLines& lines = kHintLines[static_cast<int>(hint)];
  return touch ? lines.touch : lines.keys;
}

// Compares both the reference and the object it yields now, so a swapped bike and a vanished one
// are both noticed. While neither changes, the component lookups are not repeated.
void RideHud::Bind() {
  engine::GameObject* b = bike.get();
  // Another bike, or this one gone: read afresh and rewrite every text.
  if (bike == m_boundRef && b == m_bound) return;
  m_boundRef = bike;
  m_bound = b;
  // A missing bike or component leaves the reference empty, and the readers test for that: no body
  // shows a dash for speed, and no enabled controller shows as waiting.
  m_hover = b ? b->GetComponent<HoverCarControl>() : nullptr;
  m_heli = b ? b->GetComponent<HelicopterController>() : nullptr;
  m_body = b ? b->GetComponent<engine::Rigidbody>() : nullptr;
  // No key ever takes the value -1, since absent readings use kAbsent (-2). The next comparison
  // therefore fails for every readout, including the dashes of a missing bike.
  m_shownMode = m_shownSpeed = m_shownHeight = m_shownForce = m_shownFill = m_shownMark = -1;
}

// Returns the first reason that applies, so the order is the priority: both controllers off, then
// tipped over, then the hints of the active mode. Flight is tested before ground mode, as in
// LateUpdate.
RideHud::Hint RideHud::Choose(float worldHeight) const {
  const HoverCarControl* hover = m_hover.get();
  const HelicopterController* heli = m_heli.get();
  const bool flying = heli && heli->enabled();
  const bool hovering = hover && hover->enabled();
  // This return also covers a missing bike, whose controllers are both null, and so keeps the
  // m_bound access below from meeting a null pointer.
  if (!flying && !hovering) return (hover || heli) && Steering() ? Hint::Held : Hint::None;
  // The y of the up axis is the cosine of the tilt: with tippedUp at 0.5 the hint appears beyond
  // 60 degrees.
  if (m_bound->transform().up().y < tippedUp) return Hint::Upright;
  if (flying) {
    if (heli->IsOnGround) return Hint::LiftOff;
    // Compares world height, not height above ground, because the lift fades with world height.
    // With an effective height of 100 and a share of 0.9, holding Space from 90 up gives the hint.
    if (engine::Input::GetKey(KeyCode::Space) && worldHeight >= topHeightShare * heli->EffectiveHeight)
      return Hint::TopHeight;
    return Hint::None;
  }
  if (Held(KeyCode::Space, KeyCode::C)) return Hint::FlightKeys;
  if (Held(KeyCode::Q, KeyCode::E)) return Hint::TurnKeys;
  return Hint::None;
}

void RideHud::LateUpdate() {
  const bool touch = engine::Input::LastKind() != engine::InputKind::KeysOrPad;
  // Until the player used anything the pads stay: a phone has nothing else.
  engine::GameObject* pads = touchPads.get();
  // Acts only on a difference, so SetActive is not called every frame.
  if (pads && pads->activeSelf() != touch) pads->SetActive(touch);

  Bind();
  engine::GameObject* b = m_bound;
  const HelicopterController* heli = m_heli.get();
  const HoverCarControl* hover = m_hover.get();
  const bool flying = heli && heli->enabled();
  char line[kReadoutCapacity];

  // Flight wins if both controllers are enabled. Waiting means there is a bike but neither
  // controller is on.
  const int mode = !b ? kNoBike : flying ? kFlight : hover && hover->enabled() ? kGround : kWaiting;
  const int abovePads = touch ? 1 : 0;  // the pads show for touch (or stand in the scene)
  // Placement depends on the mode, through the panel height, and on the pads, so a change in
  // either one lays the panel out again. The word and the gauge need rewriting for a mode change
  // alone.
  if (mode != m_shownMode || abovePads != m_shownAbovePads) {
    if (mode != m_shownMode) {
      Write(modeText, kModeWords[mode]);
      if (auto* g = engineGauge.get()) g->SetActive(mode == kFlight);
    }
    m_shownMode = mode;
    m_shownAbovePads = abovePads;
    PlaceReadouts(mode == kFlight ? gaugeReadoutHeight : readoutHeight, abovePads == 1);
  }

  // Numbers change at most every `refreshInterval`: readable, and each new string is drawn once.
  m_sinceRefresh += engine::Time::UnscaledDeltaTime();
  // Bind leaves m_shownSpeed at -1, which forces a refresh in the same frame, so a new bike's
  // numbers do not wait for the interval. The speed block then replaces the -1, ending the forced
  // refresh.
  const bool refresh = m_sinceRefresh >= refreshInterval || m_shownSpeed == -1;
  if (refresh) m_sinceRefresh = 0.0f;

  const engine::Rigidbody* body = m_body.get();
  const int speed = body ? std::min(Round(body->velocity().magnitude() * kKmhPerMs), kMostKmh) : kAbsent;
  if (refresh && speed != m_shownSpeed) {
    m_shownSpeed = speed;
    if (speed == kAbsent)
      Write(speedText, "-");
    else {
      std::snprintf(line, sizeof(line), "%d", speed);
      Write(speedText, line);
    }
  }

  // World height drives the lift fade and the top-height hint; the height shown to the rider is
  // measured from the ground below instead.
  const float worldHeight = b ? b->transform().position().y : 0.0f;
  if (refresh) {
    int heightKey = kAbsent;
    float height = 0.0f;
    if (b) {
      const engine::Vector3 at = b->transform().position();
      // The ray starts kProbeLift higher and is longer by the same amount, so it still reaches
      // heightRange below the bike's origin.
      const auto ground = GroundBelow(b->transform(), at + engine::Vector3::Up() * kProbeLift,
                                      heightRange + kProbeLift, GroundLayers());
      // Ground hit between the raised start and the origin would give a negative height, so it is
      // held at zero.
      height = ground ? std::max(at.y - ground->point.y, 0.0f) : heightRange;
      // One integer holds both precisions: below 10 m it counts tenths, from 10 m on it is 1000
      // plus whole metres. 3.27 m gives 33 and reads "3.3"; 12.4 m gives 1012 and reads "12".
      // Tenths reach at most 100, so 1000 separates the two ranges when the key is decoded below.
      heightKey = !ground ? kOutOfReach : height < kFineHeight ? Round(height * 10.0f) : 1000 + Round(height);
    }
    if (heightKey != m_shownHeight) {
      m_shownHeight = heightKey;
      if (heightKey == kAbsent)
        std::snprintf(line, sizeof(line), "-");
      else if (heightKey == kOutOfReach)
        std::snprintf(line, sizeof(line), "%.0f+", static_cast<double>(heightRange));
      else if (heightKey < 1000)
        std::snprintf(line, sizeof(line), "%.1f", static_cast<double>(heightKey) / 10.0);
      else
        std::snprintf(line, sizeof(line), "%d", heightKey - 1000);
      Write(heightText, line);
    }
  }

  if (flying) {
    const float force = heli->EngineForce();
    const int forceKey = std::clamp(Round(force * 10.0f), 0, kMostForceTenths);
    // The first value after Bind is written at once; later ones wait for the refresh.
    if (forceKey != m_shownForce && (refresh || m_shownForce == -1)) {
      m_shownForce = forceKey;
      std::snprintf(line, sizeof(line), "%.1f", static_cast<double>(forceKey) / 10.0);
      Write(engineText, line);
    }
    // Rounded to whole reference units so tiny force changes do not move the bar. A force of 20
    // with gaugeMax 40 and gaugeWidth 210 gives 105.
    const int fill = Round(std::clamp(force / gaugeMax, 0.0f, 1.0f) * gaugeWidth);
    if (auto* f = engineFill.get(); f && fill != m_shownFill) {
      m_shownFill = fill;
      f->sizeDelta.x = static_cast<float>(fill);
    }
    // Lift is the engine force times the mass, fading to nothing at the effective height.
    const float fade = 1.0f - worldHeight / std::max(heli->EffectiveHeight, 1e-3f);
    // Solves force times fade equals gravity for the force. With gravity at -9.81 and the bike at
    // half the effective height, fade is 0.5, hold is 19.62 and the mark lands at 103 of 210. Fade
    // is capped at 1 for world heights below zero; at or above the effective height no force can
    // hold the bike, so the mark goes to the far end.
    const float hold = fade > 0.0f ? -engine::Physics::gravity().y / std::min(fade, 1.0f) : gaugeMax;
    const int mark = Round(std::clamp(hold / gaugeMax, 0.0f, 1.0f) * gaugeWidth);
    if (auto* m = holdMark.get(); m && mark != m_shownMark) {
      m_shownMark = mark;
      m->anchoredPosition.x = static_cast<float>(mark);
    }
  }

  const Hint hint = b ? Choose(worldHeight) : Hint::None;
  // A change of input device counts too, since the same hint is worded differently for keys and
  // for touch.
  if (hint != m_hint || touch != m_hintTouch || m_hintShown != (hint != Hint::None)) {
    m_hint = hint;
    m_hintTouch = touch;
    m_hintShown = hint != Hint::None;
    if (auto* panel = hintPanel.get()) panel->SetActive(m_hintShown);
    if (m_hintShown) Write(hintText, HintText(hint, touch));
  }
}

// Sets the normal and the portrait placement together, so the panel is right whichever one the
// window shape selects. Only the portrait one moves up for the pads.
void RideHud::PlaceReadouts(float height, bool abovePads) {
  engine::RectTransform* r = readouts.get();
  if (!r) return;
  r->sizeDelta.y = height;
  if (!r->portrait)
    r->portrait = engine::RectTransform::Placement{r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta,
                                                   r->anchoredPosition};
  r->portrait->sizeDelta.y = height;
  // Without pads the portrait panel falls back to the same distance from the bottom edge as the
  // normal one.
  r->portrait->anchoredPosition.y = abovePads ? tallAbovePads : r->anchoredPosition.y;
  // The hint sits just above the readouts, whichever height and place they have.
  engine::RectTransform* hint = hintPanel.get() ? hintPanel->GetComponent<engine::RectTransform>() : nullptr;
  if (!hint) return;
  // With the panel at 16 this gives 16 + 84 + 10 = 110, the position the hint is built with, and
  // 152 once the gauge makes the panel 126 high.
  hint->anchoredPosition.y = r->anchoredPosition.y + height + kHintGap;
  if (!hint->portrait)
    hint->portrait = engine::RectTransform::Placement{hint->anchorMin, hint->anchorMax, hint->pivot, hint->sizeDelta,
                                                      hint->anchoredPosition};
  hint->portrait->anchoredPosition.y = r->portrait->anchoredPosition.y + height + kHintGap;
}

// Widgets are built in parent-first order and their references stored on the component, which
// reads its own default sizes for the layout. The text contents are left to the first LateUpdate.
RideHud& AddRideHud(engine::GameObject& bike, const ControlSwitcher* controls) {
  using Kit::Layout;
  auto& canvas = Kit::Canvas({.name = "RideHud", .sortingOrder = 1, .followsShape = true});
  engine::Transform& root = canvas.transform();
  auto& hud = canvas.gameObject().AddComponent<RideHud>();
  hud.bike = &bike;
  const engine::GameObject* ground = controls ? controls->groundControl.get() : nullptr;
  // The pads' root is found as the parent of the ground control. Without controls or a parent,
  // touchPads stays empty and LateUpdate leaves pad visibility alone.
  const engine::Transform* padsRoot = ground ? ground->transform().parent() : nullptr;
  if (padsRoot) hud.touchPads = &padsRoot->gameObject();

  // Bottom centre, between the ground pads and the flight pads alike.
  const Color panelColor{0.04f, 0.06f, 0.09f, 0.62f};
  auto& panel = Kit::Panel({.name = "Readouts",
                            .parent = &root,
                            .layout = Layout::At({0.5f, 0.0f}, {0.0f, 16.0f}, {400.0f, hud.readoutHeight}),
                            .color = panelColor,
                            .raycastTarget = false});
  hud.readouts = panel.GetComponent<engine::RectTransform>();
  // A tall window starts with the pads shown: the readouts above them.
  Kit::Portrait(panel, Layout::At({0.5f, 0.0f}, {0.0f, hud.tallAbovePads}, {400.0f, hud.readoutHeight}));
  // Reserves the text's storage up front, which is what lets Write assign later values without
  // allocating.
  auto text = [](engine::Text& t, std::size_t capacity) -> engine::Text* {
    t.text.reserve(capacity);
    return &t;
  };
  hud.modeText = text(Kit::Label({.name = "Mode",
                                  .parent = &panel.transform(),
                                  .layout = Layout::At({0.0f, 1.0f}, {16.0f, -6.0f}, {368.0f, 34.0f}),
                                  .fontSize = 24.0f,
                                  .color = Color(1.0f, 0.85f, 0.3f, 1.0f),
                                  .alignment = engine::TextAnchor::MiddleLeft}),
                      kReadoutCapacity);
  // Numbers apart from their units: a new value is a short string, the unit is drawn from cache.
  auto unit = [&](const char* name, const char* words, Layout layout, engine::TextAnchor alignment) {
    Kit::Label({.name = name,
                .parent = &panel.transform(),
                .text = words,
                .layout = layout,
                .fontSize = 20.0f,
                .color = Color(0.8f, 0.84f, 0.9f, 1.0f),
                .alignment = alignment});
  };
  hud.speedText = text(Kit::Label({.name = "Speed",
                                   .parent = &panel.transform(),
                                   .layout = Layout::At({0.0f, 1.0f}, {16.0f, -42.0f}, {80.0f, 36.0f}),
                                   .fontSize = 28.0f,
                                   .alignment = engine::TextAnchor::MiddleRight}),
                       kReadoutCapacity);
  unit("SpeedUnit", "km/h", Layout::At({0.0f, 1.0f}, {104.0f, -42.0f}, {70.0f, 36.0f}),
       engine::TextAnchor::MiddleLeft);
  hud.heightText = text(Kit::Label({.name = "Height",
                                    .parent = &panel.transform(),
                                    .layout = Layout::At({1.0f, 1.0f}, {-76.0f, -42.0f}, {90.0f, 36.0f}),
                                    .fontSize = 28.0f,
                                    .alignment = engine::TextAnchor::MiddleRight}),
                        kReadoutCapacity);
  unit("HeightUnit", "m up", Layout::At({1.0f, 1.0f}, {-16.0f, -42.0f}, {54.0f, 36.0f}),
       engine::TextAnchor::MiddleLeft);

  auto& gauge = Kit::Panel({.name = "EngineGauge",
                            .parent = &panel.transform(),
                            .layout = Layout::At({0.0f, 0.0f}, {16.0f, 8.0f}, {368.0f, 34.0f}),
                            .raycastTarget = false});
  const Color gaugeText(0.75f, 0.9f, 1.0f, 1.0f);
  Kit::Label({.name = "EngineLabel",
              .parent = &gauge.transform(),
              .text = "ENGINE",
              .layout = Layout::At({0.0f, 0.5f}, {}, {78.0f, 30.0f}),
              .fontSize = 16.0f,
              .color = gaugeText,
              .alignment = engine::TextAnchor::MiddleLeft});
  hud.engineText = text(Kit::Label({.name = "Engine",
                                    .parent = &gauge.transform(),
                                    .layout = Layout::At({0.0f, 0.5f}, {80.0f, 0.0f}, {70.0f, 30.0f}),
                                    .fontSize = 20.0f,
                                    .color = gaugeText,
                                    .alignment = engine::TextAnchor::MiddleLeft}),
                        kReadoutCapacity);
  // The track takes gaugeWidth once, here, while LateUpdate scales the fill and the mark by it
  // every frame; changing it later means resizing the track as well.
  auto& track = Kit::Panel({.name = "GaugeTrack",
                            .parent = &gauge.transform(),
                            .layout = Layout::At({1.0f, 0.5f}, {}, {hud.gaugeWidth, 14.0f}),
                            .color = Color(0.0f, 0.0f, 0.0f, 0.6f),
                            .raycastTarget = false});
  // Starts at zero width; LateUpdate sets only the width, so the height stays as built.
  auto& fill = Kit::Panel({.name = "GaugeFill",
                           .parent = &track.transform(),
                           .layout = Layout::At({0.0f, 0.0f}, {}, {0.0f, 14.0f}),
                           .color = Color(0.3f, 0.85f, 1.0f, 0.95f),
                           .raycastTarget = false});
  hud.engineFill = fill.GetComponent<engine::RectTransform>();
  // The middle pivot centres the 3-unit mark on its force value. At 22 high from -4, it sticks out
  // 4 units above and below the 14-unit track.
  auto& mark = Kit::Panel({.name = "GaugeHold",
                           .parent = &track.transform(),
                           .layout = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, -4.0f}, {3.0f, 22.0f}},
                           .color = Color(1.0f, 0.85f, 0.3f, 1.0f),
                           .raycastTarget = false});
  hud.holdMark = mark.GetComponent<engine::RectTransform>();
  hud.engineGauge = &gauge;
  // Hidden until LateUpdate first sees flight mode; the panel is built at the matching height
  // without the gauge.
  gauge.SetActive(false);

  auto& hintPanel = Kit::Panel({.name = "Hint",
                                .parent = &root,
                                .layout = Layout::At({0.5f, 0.0f}, {0.0f, 110.0f}, {420.0f, 40.0f}),
                                .color = panelColor,
                                .raycastTarget = false});
  hud.hintText = text(Kit::Label({.name = "HintText", .parent = &hintPanel.transform(), .fontSize = 22.0f}),
                      kHintCapacity);
  Kit::Portrait(hintPanel, Layout::At({0.5f, 0.0f}, {0.0f, hud.tallAbovePads + hud.readoutHeight + kHintGap},
                                      {420.0f, 40.0f}));
  hud.hintPanel = &hintPanel;
  // Matches the initial m_hintShown of false, so the panel stays hidden until a hint applies.
  hintPanel.SetActive(false);
  return hud;
}

}  // namespace Vesk
