#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Button;
class Camera;
class Image;
class Light;
class Text;
}  // namespace engine

namespace Vesk {
class ControlSwitcher;
}

/// One construction kit for the scene builders, the tests and the benchmarks: each piece starts
/// from a definition struct with defaults, so a call site names only what differs.
namespace Vesk::Kit {

/// The procedural meshes a prop can wear; each comes with the collider that fits it.
enum class Shape : std::uint8_t {
  Box,       // 1 m cube; box collider
  Sphere,    // 1 m across; sphere collider
  Capsule,   // radius 0.5, 2 m tall along y; capsule collider
  Cylinder,  // radius 0.5, 2 m tall along y; a box collider around it
  Plane,     // 10 m square facing +y; an endless plane collider
};

struct PropDef {
  std::string name = "Prop";
  /// Position and rotation are local to the parent when there is one.
  engine::Transform* parent = nullptr;
  Shape shape = Shape::Box;
  engine::Vector3 position{};
  /// Multiplies the mesh's own size (see Shape), collider included.
  engine::Vector3 scale{1.0f, 1.0f, 1.0f};
  engine::Quaternion rotation = engine::Quaternion::Identity();
  engine::Color color = engine::Color::Gray();
  /// False: a mesh only. A trigger collider reports overlaps and stops nothing.
  bool collider = true;
  bool trigger = false;
  /// False: a collider only.
  bool visible = true;
  /// A layer name ("Characters"); an unknown name leaves the default layer, with a warning.
  std::string layer{};
  std::string tag{};
};

/// A block, kerb, building, ramp or person: mesh and collider in one object.
engine::GameObject& Prop(const PropDef& def);

/// A wide ground: a thick box slab whose top face is y = 0 (a body pushed hard against an
/// endless plane sinks into it), tiled with plane meshes.
struct GroundDef {
  std::string name = "Ground";
  /// Metres along x and z.
  engine::Vector2 size{400.0f, 400.0f};
  float thickness = 2.0f;
  /// The visible part; tiles 10 m a side, `tileScale` of them along each axis.
  float tileScale = 40.0f;
  engine::Color color{0.36f, 0.42f, 0.34f, 1.0f};
};
engine::GameObject& Ground(const GroundDef& def = {});

struct CameraDef {
  std::string name = "MainCamera";
  std::string tag = "MainCamera";
  engine::Vector3 position{};
  /// The point the camera faces; none keeps the identity rotation (looking along +z).
  std::optional<engine::Vector3> lookAt{};
  engine::Color clearColor{0.55f, 0.72f, 0.9f, 1.0f};
  float farClipPlane = 1000.0f;
};
engine::Camera& Camera(const CameraDef& def = {});

/// The scene's directional light.
struct SunDef {
  std::string name = "Sun";
  /// Degrees: x pitch down, y yaw.
  engine::Vector3 eulerAngles{50.0f, -30.0f, 0.0f};
};
engine::Light& Sun(const SunDef& def = {});

/// Where an element sits in its parent's rectangle, in reference units (1280x720 canvas).
struct Layout {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 position{};
  /// Added to the anchors' span: the size itself for a point anchor.
  engine::Vector2 size{100.0f, 100.0f};

  /// A fixed-size rectangle anchored and pivoted at one point of the parent.
  static Layout At(engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    return {anchor, anchor, anchor, position, size};
  }
  /// A fixed-size rectangle centred at `centre`, measured from the parent's bottom-left corner.
  static Layout Centred(engine::Vector2 centre, engine::Vector2 size) {
    return At({0.0f, 0.0f}, centre - size * 0.5f, size);
  }
  /// The parent's whole rectangle.
  static Layout Fill() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {}}; }
};

struct CanvasDef {
  std::string name = "Canvas";
  /// Higher draws on top and is hit first.
  int sortingOrder = 0;
  /// Laid out on the portrait reference in a tall window, its elements at their portrait
  /// placements (`Portrait`); off, a tall window scales the landscape reference down.
  bool followsShape = false;
};
engine::Canvas& Canvas(const CanvasDef& def = {});

/// Where `element` goes when its canvas lays out for a tall window (a 720x1280 reference).
void Portrait(engine::GameObject& element, const Layout& layout);

/// An element with a rectangle and, when it has a colour, an image filling it.
struct PanelDef {
  std::string name = "Panel";
  engine::Transform* parent = nullptr;
  Layout layout = Layout::Fill();
  std::optional<engine::Color> color{};
  /// False: the image leaves pointer presses to what lies under it.
  bool raycastTarget = true;
};
engine::GameObject& Panel(const PanelDef& def);

struct LabelDef {
  /// Empty: the parent's name followed by "Label".
  std::string name{};
  engine::Transform* parent = nullptr;
  std::string text{};
  Layout layout = Layout::Fill();
  float fontSize = 26.0f;
  engine::Color color = engine::Color::White();
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
};
engine::Text& Label(const LabelDef& def);

/// An image that takes clicks, with its caption as a child label (none when the text is empty).
struct ButtonDef {
  std::string name = "Button";
  engine::Transform* parent = nullptr;
  Layout layout = Layout::At({0.5f, 0.5f}, {}, {200.0f, 80.0f});
  engine::Color color = engine::Color::White();
  /// The caption fills the button unless it says otherwise; its parent is the button.
  LabelDef caption{};
};
engine::Button& Button(const ButtonDef& def);

/// A pad that holds a named axis at `value` while pressed, or a key when `axis` is empty.
struct PadDef {
  std::string name = "Pad";
  engine::Transform* parent = nullptr;
  Layout layout = Layout::At({0.0f, 0.0f}, {}, {130.0f, 130.0f});
  std::string axis{};
  float value = 1.0f;
  engine::KeyCode key = engine::KeyCode::None;
  float fontSize = 26.0f;
};
engine::GameObject& Pad(const PadDef& def);

/// The two control sets of the bike, built under `canvas` inside one "TouchPads" panel (the parent
/// of the switcher's `groundControl`): "GroundControl" (steer left and right, throttle forward and
/// back) and "FlyControl" hidden until the mode switch shows it (engine force up and down, turn
/// keys, the stick cross), the "SwitchButton" that flips between them with its "SwitchGlow", and
/// the `ControlSwitcher` wired to all of them.
ControlSwitcher& DrivingControls(engine::Transform& canvas);

}  // namespace Vesk::Kit
