#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Engine;

class BoxCollider2D;
class Canvas;
class Graphic;
class RectMask2D;
class RectTransform;
class Selectable;
class Transform;
class VirtualAxis;
class VirtualButton;

namespace detail {

/// Feeds the keys and axes held by on-screen controls into the engine's input.
class VirtualControlsInput final : public InputSource {
 public:
  std::vector<VirtualButton*> buttons;
  std::vector<VirtualAxis*> axes;
  void Poll(InputFrame& frame) override;
};

}  // namespace detail

/// The UI of the running engine: the registry of canvases and controls (kept up to date by
/// their OnEnable/OnDisable) and of each object's UI parts, layout, pointer hit-testing and the
/// draw list the renderer draws.
class UiSystem final : public Subsystem {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// The current engine's UI system, created on first use.
  static UiSystem& Get();
  /// Null when no engine runs or no UI was ever created.
  static UiSystem* Find();

  /// Hit-tests the primary pointer button against this frame's layout: presses, drags and
  /// clicks of controls, control tints, the virtual controls' state, and drags of 2D colliders
  /// for presses the UI did not take.
  void AfterInput() override;
  void BeforeSceneUnload() override;

  /// This frame's UI for a window of `width` x `height` pixels, back to front. The list is
  /// rebuilt in place and valid until the next call.
  const UiDrawList& BuildDrawList(int width, int height);

  /// Lays out every canvas for a window of this size: the rectangles that screenRect() of
  /// elements and controls report, and the order hit-testing uses.
  void Layout(int width, int height);
  /// The control a press at `point` (window pixels) would reach now, laid out for the Screen
  /// size: null when nothing is there or a raycast target with no control above it blocks it.
  /// `blocker`, when given, receives the topmost raycast target under the point.
  Selectable* HitTest(Vector2 point, Graphic** blocker = nullptr);
  /// HitTest on the latest layout as it stands: lay out once, then test many points.
  Selectable* HitTestLatest(Vector2 point, Graphic** blocker = nullptr) const { return Hit(point, blocker); }

  const std::vector<Canvas*>& canvases() const { return m_canvases; }
  const std::vector<Selectable*>& selectables() const { return m_selectables; }
  /// Clicks delivered since the system was created.
  std::uint64_t clickCount() const { return m_clicks; }
  /// Elements (images and texts) in the latest layout, in draw order.
  std::size_t laidOutCount() const { return m_nodes.size(); }

  /// The UI components of one object. Kept by the components themselves from Awake to
  /// OnDestroy, so layout never searches an object's components.
  struct Parts {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // the first one: an object shows one graphic
    Selectable* selectable = nullptr;
    RectMask2D* mask = nullptr;
    Canvas* canvas = nullptr;
  };
  Parts& PartsOf(const GameObject& go) { return m_parts[&go]; }
  const Parts* FindParts(const GameObject& go) const;
  /// Forgets `part` wherever it is recorded for its object.
  void DropPart(const Component& part);

  // Registry, called by the components themselves.
  void Register(Canvas& c);
  void Unregister(Canvas& c);
  void Register(Selectable& s);
  void Unregister(Selectable& s);
  void Register(BoxCollider2D& c);
  void Unregister(BoxCollider2D& c);
  void Register(VirtualButton& b);
  void Unregister(VirtualButton& b);
  void Register(VirtualAxis& a);
  void Unregister(VirtualAxis& a);
  /// A Button's listeners ran (the script runner checks that its click arrived).
  void NoteClick() { ++m_clicks; }
  /// True when an element's layout stamp comes from the latest layout of any UI system.
  static bool IsCurrentLayout(std::uint64_t stamp);

 private:
  struct Node {
    Graphic* graphic;
    Selectable* control;  // nearest control at or above the graphic, or null
    Rect rect;            // window pixels
    Rect clip;            // window pixels; width 0: none
    float fontScale;      // window pixels per reference unit of text height
  };
  struct CanvasPass;

  void LayoutCanvas(Canvas& canvas, int width, int height);
  void Walk(Transform& t, const Rect& parent, Selectable* control, const Rect* clip, const CanvasPass& pass,
            bool root);
  Selectable* Hit(Vector2 point, Graphic** top) const;
  void HandleColliders(bool down, bool held, bool up, Vector2 position);
  void ApplyTints(Selectable* hover);
  void CancelPress();

  Engine& m_engine;
  std::vector<Canvas*> m_canvases;
  std::vector<Canvas*> m_sorted;
  std::vector<Selectable*> m_selectables;
  std::vector<BoxCollider2D*> m_colliders;
  detail::VirtualControlsInput m_virtual;
  std::vector<Node> m_nodes;
  std::unordered_map<const GameObject*, Parts> m_parts;
  UiDrawList m_drawList;
  Ref<Selectable> m_pressed;
  Ref<BoxCollider2D> m_dragged;
  Vector2 m_lastPointer;
  std::vector<Ref<Component>> m_handlers;
  std::uint64_t m_clicks = 0;
};

}  // namespace engine
