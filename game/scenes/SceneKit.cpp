/*
 * Turns the kit's definition structs into engine objects, one function per kind of piece. World
 * pieces create a GameObject and add their mesh, collider, camera or light; interface pieces go
 * through Element, which gives them a RectTransform before any image, text or control is added.
 * Larger pieces are composed of smaller ones: a ground uses a prop, a button or pad uses a label,
 * and the driving controls use panels, pads and a button. Functions return the object or component
 * they made, so callers can go on adjusting it.
 */
#include "game/scenes/SceneKit.h"

#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VirtualAxis.h"
#include "engine/ui/VirtualButton.h"
#include "gameplay/ControlSwitcher.h"

namespace Vesk::Kit {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// Box leaves the switch and shares the final return, which also covers a value outside the enum.
std::shared_ptr<const engine::Mesh> MeshOf(Shape shape) {
  switch (shape) {
    case Shape::Sphere: return engine::Mesh::Sphere();
    case Shape::Capsule: return engine::Mesh::Capsule();
    case Shape::Cylinder: return engine::Mesh::Cylinder();
    case Shape::Plane: return engine::Mesh::Plane();
    case Shape::Box: break;
  }
  return engine::Mesh::Box();
}

// Must stay in step with MeshOf, so that what is seen and what is hit have the same extent.
engine::Collider& AddCollider(GameObject& go, Shape shape) {
  switch (shape) {
    case Shape::Sphere: return go.AddComponent<engine::SphereCollider>();
    case Shape::Capsule: return go.AddComponent<engine::CapsuleCollider>();
    case Shape::Cylinder: {
      auto& box = go.AddComponent<engine::BoxCollider>();
      // Encloses a cylinder of radius 0.5 and height 2. The object's scale applies on top: a prop
      // scaled {2, 3, 2} gets a box 2 m wide and 6 m tall.
      box.SetSize({1.0f, 2.0f, 1.0f});
      return box;
    }
    case Shape::Plane: return go.AddComponent<engine::PlaneCollider>();
    case Shape::Box: break;
  }
  return go.AddComponent<engine::BoxCollider>();
}

// Writes only the regular placement; the portrait one is stored separately by Portrait.
void Apply(engine::RectTransform& rect, const Layout& layout) {
  rect.anchorMin = layout.anchorMin;
  rect.anchorMax = layout.anchorMax;
  rect.pivot = layout.pivot;
  rect.anchoredPosition = layout.position;
  rect.sizeDelta = layout.size;
}

GameObject& Element(const std::string& name, Transform* parent, const Layout& layout) {
  auto& go = GameObject::Create(name, parent);
  Apply(go.AddComponent<engine::RectTransform>(), layout);
  return go;
}

// Partly transparent, so the scene stays visible under the pads.
const engine::Color kPadColor{0.1f, 0.12f, 0.16f, 0.55f};

}  // namespace

GameObject& Prop(const PropDef& def) {
  auto& go = GameObject::Create(def.name, def.parent);
  if (!def.layer.empty()) {
    // Layer 0 is a valid result, so only a negative number counts as unknown.
    if (const int layer = engine::LayerMask::NameToLayer(def.layer); layer >= 0)
      go.SetLayer(layer);
    else
      engine::Log::Warning("Prop '" + def.name + "': no layer named '" + def.layer + "'; it stays on the default layer");
  }
  if (!def.tag.empty()) go.SetTag(def.tag);
  // For a child the position is an offset: x = 2 under an unrotated, unscaled parent at x = 10
  // lands at x = 12. Without a parent the same fields are world values.
  if (def.parent) {
    go.transform().SetLocalPosition(def.position);
    go.transform().SetLocalRotation(def.rotation);
  } else {
    go.transform().SetPositionAndRotation(def.position, def.rotation);
  }
  go.transform().SetLocalScale(def.scale);
  if (def.visible) go.AddComponent<engine::MeshRenderer>(MeshOf(def.shape), def.color);
  // The trigger flag has no effect when the collider is turned off.
  if (def.collider) {
    engine::Collider& collider = AddCollider(go, def.shape);
    if (def.trigger) collider.SetIsTrigger(true);
  }
  return go;
}

GameObject& Ground(const GroundDef& def) {
  auto& ground = GameObject::Create(def.name);
  auto& slab = ground.AddComponent<engine::BoxCollider>();
  // Lowers the box by half its thickness to bring its top to y = 0: with thickness 2 the centre is
  // at -1 and the slab spans -2 to 0.
  slab.SetCenter({0.0f, -def.thickness * 0.5f, 0.0f});
  slab.SetSize({def.size.x, def.thickness, def.size.y});
  // Visual only, as the slab does the colliding. Its extent comes from tileScale, not from size:
  // 40 times the 10 m plane matches the default 400 m, so a 200 m ground needs tileScale 20 as
  // well.
  Prop({.name = def.name + "Tiles",
        .parent = &ground.transform(),
        .shape = Shape::Plane,
        .scale = {def.tileScale, 1.0f, def.tileScale},
        .color = def.color,
        .collider = false});
  return ground;
}

engine::Camera& Camera(const CameraDef& def) {
  auto& go = GameObject::Create(def.name);
  go.SetTag(def.tag);
  go.transform().SetPosition(def.position);
  // Comes after SetPosition because the direction depends on where the camera stands.
  if (def.lookAt) go.transform().LookAt(*def.lookAt);
  auto& camera = go.AddComponent<engine::Camera>();
  camera.clearColor = def.clearColor;
  camera.farClipPlane = def.farClipPlane;
  return camera;
}

engine::Light& Sun(const SunDef& def) {
  auto& go = GameObject::Create(def.name);
  go.transform().SetEulerAngles(def.eulerAngles);
  return go.AddComponent<engine::Light>();
}

engine::Canvas& Canvas(const CanvasDef& def) {
  auto& canvas = GameObject::Create(def.name).AddComponent<engine::Canvas>();
  canvas.sortingOrder = def.sortingOrder;
  canvas.followsShape = def.followsShape;
  return canvas;
}

void Portrait(GameObject& element, const Layout& layout) {
  engine::RectTransform* rect = element.GetComponent<engine::RectTransform>();
  if (!rect) rect = &element.AddComponent<engine::RectTransform>();
  // Placement takes size before position, the reverse of Layout. Both are Vector2, so swapping
  // them would still compile.
  rect->portrait = engine::RectTransform::Placement{layout.anchorMin, layout.anchorMax, layout.pivot, layout.size,
                                                    layout.position};
}

GameObject& Panel(const PanelDef& def) {
  auto& go = Element(def.name, def.parent, def.layout);
  // Without a colour no image is added, and raycastTarget is then ignored.
  if (def.color) go.AddComponent<engine::Image>(*def.color).raycastTarget = def.raycastTarget;
  return go;
}

engine::Text& Label(const LabelDef& def) {
  std::string name = def.name;
  // A label under "Item1" becomes "Item1Label"; one with neither name nor parent is just "Label".
  if (name.empty()) name = (def.parent ? def.parent->gameObject().name : std::string()) + "Label";
  auto& label = Element(name, def.parent, def.layout).AddComponent<engine::Text>(def.text);
  label.fontSize = def.fontSize;
  label.color = def.color;
  label.alignment = def.alignment;
  return label;
}

engine::Button& Button(const ButtonDef& def) {
  auto& go = Element(def.name, def.parent, def.layout);
  go.AddComponent<engine::Image>(def.color);
  auto& button = go.AddComponent<engine::Button>();
  if (!def.caption.text.empty()) {
    // Works on a copy because the definition is const; any parent the caller put in the caption is
    // replaced by the button.
    LabelDef caption = def.caption;
    caption.parent = &go.transform();
    Label(caption);
  }
  return button;
}

GameObject& Pad(const PadDef& def) {
  auto& go = Element(def.name, def.parent, def.layout);
  go.AddComponent<engine::Image>(kPadColor);
  // The axis wins: when it is set, the key is ignored.
  if (!def.axis.empty()) {
    auto& control = go.AddComponent<engine::VirtualAxis>(def.axis, def.value);
    control.mode = engine::VirtualAxis::Mode::Fixed;
  } else {
    go.AddComponent<engine::VirtualButton>(def.key);
  }
  // The pad's name doubles as its on-screen caption, so renaming a pad changes what the player
  // reads.
  Label({.parent = &go.transform(), .text = def.name, .fontSize = def.fontSize});
  return go;
}

ControlSwitcher& DrivingControls(Transform& canvas) {
  // One root for every touch control, so they show and hide together without touching the modes.
  auto& pads = Panel({.name = "TouchPads", .parent = &canvas});
  Transform& root = pads.transform();
  // Ground mode: steer on the left, throttle on the right.
  auto& ground = Panel({.name = "GroundControl", .parent = &root});
  Transform& g = ground.transform();
  // Anchor and pivot share one corner, so offsets on the right side are negative to move inwards.
  // With 130-unit pads, Left spans x 40 to 170 and Right 200 to 330, leaving a gap of 30.
  auto axisPad = [&](const char* name, Vector2 anchor, Vector2 at, const char* axis, float value) {
    Pad({.name = name, .parent = &g, .layout = Layout::At(anchor, at, {130.0f, 130.0f}), .axis = axis,
         .value = value});
  };
  axisPad("Left", {0.0f, 0.0f}, {40.0f, 40.0f}, "Horizontal", -1.0f);
  axisPad("Right", {0.0f, 0.0f}, {200.0f, 40.0f}, "Horizontal", 1.0f);
  axisPad("Go", {1.0f, 0.0f}, {-40.0f, 200.0f}, "Vertical", 1.0f);
  axisPad("Back", {1.0f, 0.0f}, {-40.0f, 40.0f}, "Vertical", -1.0f);

  // Flight mode: engine force and turn keys on the left, the stick cross on the right.
  auto& fly = Panel({.name = "FlyControl", .parent = &root});
  Transform& f = fly.transform();
  auto keyPad = [&](const char* name, Vector2 anchor, Vector2 at, engine::KeyCode key) {
    Pad({.name = name, .parent = &f, .layout = Layout::At(anchor, at, {110.0f, 110.0f}), .key = key,
         .fontSize = 22.0f});
  };
  keyPad("Up", {0.0f, 0.0f}, {40.0f, 170.0f}, engine::KeyCode::Space);
  keyPad("Down", {0.0f, 0.0f}, {40.0f, 40.0f}, engine::KeyCode::C);
  keyPad("TurnL", {0.0f, 0.0f}, {170.0f, 40.0f}, engine::KeyCode::Q);
  keyPad("TurnR", {0.0f, 0.0f}, {300.0f, 40.0f}, engine::KeyCode::E);
  // These four pads surround an empty 110-unit square. Measured from the right edge it spans x
  // -270 to -160, and from the bottom y 160 to 270; moving one pad means shifting the others to
  // keep the cross even.
  keyPad("Fwd", {1.0f, 0.0f}, {-160.0f, 280.0f}, engine::KeyCode::W);
  keyPad("Aft", {1.0f, 0.0f}, {-160.0f, 40.0f}, engine::KeyCode::S);
  keyPad("L", {1.0f, 0.0f}, {-280.0f, 160.0f}, engine::KeyCode::A);
  keyPad("R", {1.0f, 0.0f}, {-40.0f, 160.0f}, engine::KeyCode::D);

  // The glow sits behind the switch button and shows past its edges while flying.
  auto& glow = Panel({.name = "SwitchGlow",
                      .parent = &root,
                      .layout = Layout::At({1.0f, 1.0f}, {-30.0f, -30.0f}, {200.0f, 110.0f}),
                      .color = engine::Color(0.3f, 0.85f, 1.0f, 0.8f),
                      .raycastTarget = false});
  // Inset 10 units further than the glow and 20 smaller each way, which leaves an even 10-unit rim
  // of glow on all four sides. Changing the size or place of one means changing the other.
  auto& button = Button({.name = "SwitchButton",
                         .parent = &root,
                         .layout = Layout::At({1.0f, 1.0f}, {-40.0f, -40.0f}, {180.0f, 90.0f}),
                         .color = engine::Color(0.12f, 0.2f, 0.3f, 0.9f),
                         .caption = {.text = "FLY / DRIVE", .fontSize = 22.0f}});

  // Lives on an object of its own outside the canvas, so hiding the touch pads does not deactivate
  // the switcher.
  auto& switcher = GameObject::Create("ControlSwitcher").AddComponent<ControlSwitcher>();
  switcher.groundControl = &ground;
  switcher.flyControl = &fly;
  switcher.switchGlow = &glow;
  button.onClick.AddPersistentListener(engine::Delegate<void()>::Bind(&switcher, &ControlSwitcher::SwitchControl));
  // Ground mode is the starting state: its panel stays active, while the flight pads and the glow
  // are hidden once everything is wired.
  fly.SetActive(false);
  glow.SetActive(false);
  return switcher;
}

}  // namespace Vesk::Kit
