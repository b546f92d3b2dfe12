/*
 * Builds the shared pieces of the screens on the scene kit and paints their small sprites pixel by
 * pixel. Elements that differ by window shape are created with their wide layout first and then
 * handed to Kit::Portrait for the tall one. Captions and labels pass through FitFontSize with a
 * box from Place::FitBox, so one font size serves both shapes. The sprite functions fill a
 * transparent texture, call Apply and wrap the result in a Sprite. Nothing is cached here: each
 * call for a sprite paints a new texture.
 */
#include "game/ui/Theme.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vesk::Ui {

namespace {

using engine::Color;
using engine::Vector2;

struct Look {
  Color face;
  Color ink;
};

// Bright faces (Primary, Success) take dark ink and the others light text, which keeps captions
// readable. Quiet leaves the switch and gets the return below it, as would a value outside the
// enum.
Look LookOf(Style style) {
  switch (style) {
    case Style::Primary: return {Palette::Accent, Palette::Ink};
    case Style::Secondary: return {Palette::Secondary, Palette::Text};
    case Style::Danger: return {Palette::Danger, Palette::Text};
    case Style::Success: return {Palette::Success, Palette::Ink};
    case Style::Quiet: break;
  }
  return {Color{0.2f, 0.25f, 0.37f, 1.0f}, Palette::Text};
}

// Rest a little below full brightness, so hovering visibly lights the button up.
engine::ColorBlock ButtonTints() {
  engine::ColorBlock c;
  c.normalColor = Color{0.86f, 0.86f, 0.86f, 1.0f};
  c.highlightedColor = Color::White();
  c.pressedColor = Color{0.6f, 0.6f, 0.6f, 1.0f};
  c.disabledColor = Color{0.5f, 0.5f, 0.5f, 0.5f};
  return c;
}

}  // namespace

// Measures the text at the wanted size and scales down by the tighter of the two axes; it never
// scales up. At size 30, text 250 wide in a box 200 wide gives 0.8, so 24. The result is rounded
// down, so a fractional size loses its fraction even when the text already fits. Empty text or a
// size of zero or less comes back unchanged.
float FitFontSize(const std::string& text, float size, Vector2 box) {
  if (text.empty() || size <= 0.0f) return size;
  const float width = engine::Font::MeasureWidth(text, size);
  const auto lines = static_cast<float>(1 + std::count(text.begin(), text.end(), '\n'));
  const float height = engine::Font::LineHeight(size) * lines;
  float scale = 1.0f;
  if (width > box.x && width > 0.0f) scale = std::min(scale, box.x / width);
  if (height > box.y && height > 0.0f) scale = std::min(scale, box.y / height);
  return std::floor(size * scale);
}

namespace {
// A point layout knows its box; a stretched one is sized by its parent.
Vector2 BoxOf(const Kit::Layout& l) { return l.anchorMin == l.anchorMax ? l.size : Vector2{1e6f, 1e6f}; }
}  // namespace

// Takes the minimum of each axis separately, so the box may match neither layout: 400x60 wide and
// 300x90 tall give 300x60. A stretched layout counts as a million units and so never limits the
// text.
Vector2 Place::FitBox() const {
  const Vector2 a = BoxOf(wide);
  if (!tall) return a;
  const Vector2 b = BoxOf(*tall);
  return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

void Place::ApplyTall(engine::GameObject& element) const {
  if (tall) Kit::Portrait(element, *tall);
}

engine::GameObject& Screen(engine::Transform& canvas, const std::string& name) {
  auto& screen = Kit::Panel({.name = name,
                             .parent = &canvas,
                             .layout = Kit::Layout::At({0.5f, 0.5f}, {}, engine::Canvas::kReferenceResolution)});
  Kit::Portrait(screen, Kit::Layout::At({0.5f, 0.5f}, {}, engine::Canvas::kPortraitResolution));
  return screen;
}

engine::GameObject& EdgeBar(engine::Transform& parent, const std::string& name, bool top, float height,
                            float tallHeight) {
  const Vector2 edge{0.5f, top ? 1.0f : 0.0f};
  auto& bar = Kit::Panel({.name = name,
                          .parent = &parent,
                          .layout = Kit::Layout::At(edge, {}, {engine::Canvas::kReferenceResolution.x, height})});
  // The default tallHeight of zero means "same as wide", so a bar that needs no special tall
  // height can leave it out.
  Kit::Portrait(bar, Kit::Layout::At(edge, {}, {engine::Canvas::kPortraitResolution.x,
                                                tallHeight > 0.0f ? tallHeight : height}));
  return bar;
}

engine::GameObject& Backdrop(engine::Transform& parent, const std::string& name, Color color) {
  return Kit::Panel({.name = name, .parent = &parent, .layout = Kit::Layout::Fill(), .color = color});
}

engine::GameObject& Card(engine::Transform& parent, const std::string& name, Vector2 centre, Vector2 size,
                         std::optional<Vector2> tallSize) {
  auto& edge = Kit::Panel({.name = name,
                           .parent = &parent,
                           .layout = Kit::Layout::Centred(centre, size),
                           .color = Palette::CardEdge});
  // The shift carries one screen centre to the other: (640, 360) plus (-280, 280) is (360, 640),
  // the middle of 720x1280. Without a tallSize the card keeps its wide size there.
  Kit::Portrait(edge, Kit::Layout::Centred(centre + kToPortrait, tallSize.value_or(size)));
  // The face inset by 3 units leaves the edge as a thin frame; the children go on the card itself.
  Kit::Panel({.name = name + "Face",
              .parent = &edge.transform(),
              .layout = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {-6.0f, -6.0f}},
              .color = Palette::Card});
  // Returns the outer edge panel, not the face, so positions of children are relative to the full
  // card including its frame.
  return edge;
}

engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    const Place& place, float fontSize, Color color, engine::TextAnchor alignment) {
  // The font size is worked out once, from the text given here. A longer text set later is not
  // fitted again by this function.
  engine::Text& label = Kit::Label({.name = name,
                                    .parent = &parent,
                                    .text = text,
                                    .layout = place.wide,
                                    .fontSize = FitFontSize(text, fontSize, place.FitBox()),
                                    .color = color,
                                    .alignment = alignment});
  place.ApplyTall(label.gameObject());
  return label;
}

engine::Button& Button(engine::Transform& parent, const std::string& name, const std::string& caption,
                       const Place& place, Style style, float fontSize) {
  const Look look = LookOf(style);
  // Keeps the caption 12 units clear of the left and right sides and 6 of the top and bottom: a
  // 300x70 button leaves 276x58 for the text.
  const Vector2 box = place.FitBox() - Vector2{24.0f, 12.0f};
  engine::Button& b = Kit::Button(
      {.name = name,
       .parent = &parent,
       .layout = place.wide,
       .color = look.face,
       .caption = {.text = caption, .fontSize = FitFontSize(caption, fontSize, box), .color = look.ink}});
  place.ApplyTall(b.gameObject());
  b.colors = ButtonTints();
  // A darker lip along the bottom gives the flat face some depth.
  Kit::Panel({.name = name + "Lip",
              .parent = &b.transform(),
              .layout = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {}, {0.0f, 6.0f}},
              .color = Color{0.0f, 0.0f, 0.0f, 0.28f},
              .raycastTarget = false});
  return b;
}

std::shared_ptr<engine::Sprite> SwitchSprite(bool on) {
  constexpr int kW = 96, kH = 48;
  auto tex = std::make_shared<engine::Texture>(kW, kH, Color{0, 0, 0, 0});
  const Color track = on ? Palette::Success : Color{0.35f, 0.38f, 0.45f, 1.0f};
  const float r = kH * 0.5f;
  const float knobX = on ? kW - r : r;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Clamping x to 24..72 gives the nearest point on the track's middle line, so the distance
      // to it describes a bar with round ends. The corner pixel is about 33 from that line, beyond
      // the radius of 24, and stays transparent.
      const float cx = std::clamp(px, r, kW - r);
      const float d = std::hypot(px - cx, py - r);
      if (d > r) continue;
      // The knob's radius is 5 pixels less than the track's, which leaves a coloured border around
      // it. Its centre is at x 72 when on and 24 when off.
      const float k = std::hypot(px - knobX, py - r);
      tex->SetPixel(x, y, k < r - 5.0f ? Color::White() : track);
    }
  tex->Apply();
  auto sprite = engine::Sprite::Create(tex);
  sprite->name = on ? "switch on" : "switch off";
  return sprite;
}

std::shared_ptr<engine::Sprite> LockSprite() {
  constexpr int kS = 64;
  auto tex = std::make_shared<engine::Texture>(kS, kS, Color{0, 0, 0, 0});
  const Color body = Palette::Gold;
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Rows count upwards from the bottom here: the body fills y 6 to 36 and the shackle is the
      // upper half of a ring centred on the body's top edge.
      const bool inBody = px > 12 && px < 52 && py > 6 && py < 36;
      const float ring = std::hypot(px - 32.0f, py - 36.0f);
      const bool inShackle = py >= 36 && ring > 11.0f && ring < 18.0f;
      // A round hole with a slot below it. These pixels are skipped rather than painted, so
      // whatever lies behind the icon shows through.
      const bool keyhole =
          std::hypot(px - 32.0f, py - 24.0f) < 4.5f || (std::abs(px - 32.0f) < 2.0f && py > 12 && py < 24);
      if ((inBody && !keyhole) || inShackle) tex->SetPixel(x, y, body);
    }
  tex->Apply();
  auto sprite = engine::Sprite::Create(tex);
  sprite->name = "lock";
  return sprite;
}

namespace {

// Signed distance to a five-point star of outer radius `r` centred at the origin (negative inside).
float StarDistance(float x, float y, float r) {
  constexpr float kPi = 3.14159265f;
  // Fold the plane into one of the ten half-spikes, then measure to its edge.
  const float sector = 2.0f * kPi / 5.0f;
  // The arguments are x then y, so the angle is measured from the +y axis and one spike points
  // straight up.
  float a = std::atan2(x, y);
  // Adding a full turn keeps fmod's input positive. An angle of 100 degrees becomes 28, its offset
  // from the spike at 72; the abs below then mirrors the left half of a spike onto the right.
  a = std::fmod(a + kPi * 2.0f + sector * 0.5f, sector) - sector * 0.5f;
  a = std::abs(a);
  const float len = std::hypot(x, y);
  const Vector2 p{std::sin(a) * len, std::cos(a) * len};
  const Vector2 tip{0.0f, r};
  const float inner = r * 0.45f;
  const Vector2 notch{std::sin(sector * 0.5f) * inner, std::cos(sector * 0.5f) * inner};
  const Vector2 edge = notch - tip;
  const Vector2 rel = p - tip;
  // The clamp keeps the nearest point between tip and notch, so points past either end are
  // measured to that corner and not to the endless line.
  const float t = std::clamp((rel.x * edge.x + rel.y * edge.y) / (edge.x * edge.x + edge.y * edge.y), 0.0f, 1.0f);
  const float dist = std::hypot(rel.x - edge.x * t, rel.y - edge.y * t);
  // Inside when on the centre's side of the edge line.
  const float side = edge.x * rel.y - edge.y * rel.x;
  // At the centre with r = 15 the nearest point is the notch, 0.45 x 15 away, so the result is
  // -6.75.
  return side < 0.0f ? -dist : dist;
}

// Blends alpha as well as colour and does not clamp t; callers keep it within 0..1.
Color Mix(Color a, Color b, float t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

std::shared_ptr<engine::Sprite> CoinSprite() {
  constexpr int kS = 64;
  constexpr float kR = 31.0f, kRim = 25.5f, kStar = 15.0f;
  const Color rim{0.78f, 0.52f, 0.1f, 1.0f};
  const Color face = Palette::Gold;
  const Color light{1.0f, 0.95f, 0.66f, 1.0f};
  const Color shade{0.7f, 0.45f, 0.08f, 1.0f};
  auto tex = std::make_shared<engine::Texture>(kS, kS, Color{0, 0, 0, 0});
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      const float px = static_cast<float>(x) + 0.5f - kS * 0.5f, py = static_cast<float>(y) + 0.5f - kS * 0.5f;
      const float d = std::hypot(px, py);
      // Fades the outline over one pixel: full cover up to 30.5 from the centre, half at 31 and
      // none from 31.5.
      const float cover = std::clamp(kR - d + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      // The rim is lit from the top left, the face from the same side but softer.
      const float lit = std::clamp(0.5f + (py - px) / (2.0f * kR), 0.0f, 1.0f);
      Color c = d > kRim ? Mix(rim, light, lit * 0.6f) : Mix(face, light, lit * 0.25f);
      // A dark groove between rim and face.
      c = Mix(c, shade, std::clamp(1.0f - std::abs(d - kRim) / 1.2f, 0.0f, 1.0f));
      // The star stands out of the face: a lit edge towards the light, a shaded one away from it.
      if (d < kRim) {
        // The star is sampled three times: in place, moved 1.5 pixels up and left, and moved the
        // same down and right. What a moved copy covers beyond the star itself is the lit or
        // shaded sliver. The star's own face is mixed last, so it lies over both.
        const float inside = std::clamp(0.5f - StarDistance(px, py, kStar), 0.0f, 1.0f);
        const float lightSide = std::clamp(0.5f - StarDistance(px + 1.5f, py - 1.5f, kStar), 0.0f, 1.0f);
        const float shadeSide = std::clamp(0.5f - StarDistance(px - 1.5f, py + 1.5f, kStar), 0.0f, 1.0f);
        c = Mix(c, shade, std::max(0.0f, shadeSide - inside));
        c = Mix(c, light, std::max(0.0f, lightSide - inside) * 0.9f);
        c = Mix(c, Mix(face, light, 0.35f), inside);
      }
      // Set after all the mixing, because Mix blends alpha too and the soft outline must be the
      // final word.
      c.a = cover;
      tex->SetPixel(x, y, c);
    }
  tex->Apply();
  auto sprite = engine::Sprite::Create(tex);
  sprite->name = "coin";
  return sprite;
}

engine::GameObject& CoinIcon(engine::Transform& parent, const std::string& name, const Kit::Layout& layout) {
  auto& icon = Kit::Panel({.name = name, .parent = &parent, .layout = layout, .raycastTarget = false});
  auto& image = icon.AddComponent<engine::Image>();
  image.sprite = CoinSprite();
  // The image has its own flag besides the panel's, so both are cleared to let a press reach a
  // button under the icon.
  image.raycastTarget = false;
  return icon;
}

}  // namespace Vesk::Ui
