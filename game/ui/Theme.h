#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "game/scenes/SceneKit.h"

namespace engine {
class Button;
struct Sprite;
class Text;
}  // namespace engine

/// The look of every screen: one palette, one type scale (DejaVu Sans) and the few pieces the
/// screens are made of, all on the scene kit. Layouts are written for the 1280x720 reference and,
/// on canvases that follow the window's shape, for the 720x1280 one of a tall window; `Screen`
/// centres the reference rectangle in any window, so a panel never leaves a window of another shape.
namespace Vesk::Ui {

namespace Palette {
inline constexpr engine::Color Night{0.05f, 0.07f, 0.13f, 1.0f};
inline constexpr engine::Color Sky{0.16f, 0.27f, 0.45f, 1.0f};
inline constexpr engine::Color Card{0.1f, 0.14f, 0.24f, 0.96f};
inline constexpr engine::Color CardEdge{0.32f, 0.45f, 0.7f, 1.0f};
inline constexpr engine::Color Dim{0.0f, 0.0f, 0.03f, 0.62f};
inline constexpr engine::Color Accent{1.0f, 0.74f, 0.22f, 1.0f};
inline constexpr engine::Color Secondary{0.25f, 0.42f, 0.72f, 1.0f};
inline constexpr engine::Color Danger{0.86f, 0.33f, 0.33f, 1.0f};
inline constexpr engine::Color Success{0.3f, 0.76f, 0.46f, 1.0f};
inline constexpr engine::Color Ink{0.08f, 0.08f, 0.12f, 1.0f};
inline constexpr engine::Color Text{0.95f, 0.96f, 1.0f, 1.0f};
inline constexpr engine::Color Muted{0.68f, 0.75f, 0.88f, 1.0f};
inline constexpr engine::Color Gold{1.0f, 0.84f, 0.32f, 1.0f};
}  // namespace Palette

namespace Type {
inline constexpr float Display = 84.0f;
inline constexpr float Title = 52.0f;
inline constexpr float Heading = 38.0f;
inline constexpr float Button = 30.0f;
inline constexpr float Body = 26.0f;
inline constexpr float Caption = 20.0f;
}  // namespace Type

enum class Style { Primary, Secondary, Danger, Success, Quiet };

/// Moves a point of the landscape screen to the same place from the portrait screen's centre:
/// a card centred on the one stays centred on the other.
inline constexpr engine::Vector2 kToPortrait{-280.0f, 280.0f};

/// Where an element goes in a wide window and, when it differs, in a tall one. One layout
/// converts to a place that is the same in both.
struct Place {
  Kit::Layout wide;
  std::optional<Kit::Layout> tall;
  Place(const Kit::Layout& both) : wide(both) {}  // NOLINT: one layout is a place
  Place(const Kit::Layout& wideLayout, const Kit::Layout& tallLayout) : wide(wideLayout), tall(tallLayout) {}
  /// The box a text must fit to show whole in both shapes: the smaller extent of each.
  engine::Vector2 FitBox() const;
  /// Gives `element` its tall layout, if any.
  void ApplyTall(engine::GameObject& element) const;
};

/// Canvases of screens that lay out for the window's shape.
inline Kit::CanvasDef ShapedCanvas(std::string name, int sortingOrder = 0) {
  return {.name = std::move(name), .sortingOrder = sortingOrder, .followsShape = true};
}

/// The font size at which `text` (one or more lines) fits `box` (reference units), at most `size`.
float FitFontSize(const std::string& text, float size, engine::Vector2 box);

/// The reference rectangle centred in the canvas, 1280x720 or in a tall window 720x1280: every
/// screen's layouts start here.
engine::GameObject& Screen(engine::Transform& canvas, const std::string& name);
/// A strip as wide as the reference along the window's top or bottom edge, `height` tall
/// (`tallHeight` in a tall window, when given): a screen's title row or bottom row, which stays at
/// the edge when the window is taller than the reference. Children are laid out in it as in the
/// reference (x 0..1280 or 0..720, y 0..height).
engine::GameObject& EdgeBar(engine::Transform& parent, const std::string& name, bool top, float height,
                            float tallHeight = 0.0f);
/// A full-window backdrop that takes every press, so a modal's screen is the only one reachable.
engine::GameObject& Backdrop(engine::Transform& parent, const std::string& name,
                             engine::Color color = Palette::Dim);
/// A card with a lighter edge, centred at `centre` of its parent (a landscape screen) and at the
/// same place of a portrait one, `tallSize` there when given (its children then need their tall
/// places too).
engine::GameObject& Card(engine::Transform& parent, const std::string& name, engine::Vector2 centre,
                         engine::Vector2 size, std::optional<engine::Vector2> tallSize = {});
/// A label whose font shrinks until the text fits its box in either shape.
engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    const Place& place, float fontSize, engine::Color color = Palette::Text,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
/// A large button with hover and pressed tints and a caption that fits it.
engine::Button& Button(engine::Transform& parent, const std::string& name, const std::string& caption,
                       const Place& place, Style style = Style::Primary, float fontSize = Type::Button);

/// Procedural sprites: a switch drawn on or off, a padlock, and a gold coin (rim, face and an
/// embossed star) for every place coins show.
std::shared_ptr<engine::Sprite> SwitchSprite(bool on);
std::shared_ptr<engine::Sprite> LockSprite();
std::shared_ptr<engine::Sprite> CoinSprite();
/// A coin icon of `size` units at `layout` under `parent`; it takes no presses.
engine::GameObject& CoinIcon(engine::Transform& parent, const std::string& name, const Kit::Layout& layout);

}  // namespace Vesk::Ui
