/*
 * Lays out the enabled canvases, finds what lies under the pointer and passes presses, drags and
 * releases to controls and world colliders. Components register themselves in lists and in a
 * per-object table of parts, which Layout walks to fill m_nodes from back to front. BuildDrawList
 * reads those nodes forwards and Hit reads them backwards, so what is drawn last is hit first. The
 * nodes hold plain pointers, so each user runs Layout right before reading them. AfterInput orders
 * the pointer work: layout, hit test, press, colliders, tints.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GuardedCall.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler2D.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/VirtualAxis.h"
#include "engine/ui/VirtualButton.h"

namespace engine {

namespace {

// Shared by every UI system, so a stamp from an engine that is gone never reads as current.
std::uint64_t g_layoutStamp = 0;

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // A second registration changes nothing, and the order is kept, which decides between canvases
  // of equal order and colliders at equal distance.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Written as negated comparisons so that a NaN size also counts as empty.
bool IsEmpty(const Rect& r) { return !(r.width > 0.0f) || !(r.height > 0.0f); }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that do not meet give size 0, not a negative one: spans 0 to 10 and 20 to 30 leave
  // x0 = 20, x1 = 10 and width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

/// How one canvas tree maps from layout space to the window.
struct UiSystem::CanvasPass {
  bool world = false;
  float scale = 1.0f;  // layout units per reference unit
  bool tall = false;   // elements take their portrait placements
  Rect root;           // the canvas's own rectangle in layout space
  // World space: layout (0, 0) sits at `origin`; one layout unit steps `right` and `up`.
  Vector3 origin;
  Vector3 right;
  Vector3 up;
  // Must be set whenever world is true, because ToScreen uses it unchecked.
  const Camera* camera = nullptr;

  // In world space this is the upright box around the four projected corners, so a rotated element
  // gets a rectangle larger than its visible shape. One corner behind the camera empties the whole
  // result.
  Rect ToScreen(const Rect& r) const {
    if (!world) return r;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const float xs[2] = {r.x, r.xMax()};
    const float ys[2] = {r.y, r.yMax()};
    for (float x : xs)
      for (float y : ys) {
        Vector3 s = camera->WorldToScreenPoint(origin + right * x + up * y);
        if (!(s.z > 0.0f)) return {};  // behind the camera
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
      }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  float FontScale(const Rect& layout, const Rect& screen) const {
    if (!world) return scale;
    // An element 100 units high that covers 25 pixels gets 0.25, so its text shrinks with
    // distance.
    return layout.height > 0.0f ? screen.height / layout.height : 0.0f;
  }
};

// Adds to what is already in the frame: keys are only ever set, and an axis takes the stronger
// value, so 0.3 from elsewhere gives way to -0.8 here. On equal strength the existing value stays.
void detail::VirtualControlsInput::Poll(InputFrame& frame) {
  for (const VirtualButton* b : buttons)
    if (b->isHeld() && b->key != KeyCode::None && b->key != KeyCode::Count)
      frame.held.set(static_cast<std::size_t>(b->key));
  for (const VirtualAxis* a : axes) {
    float v = a->current();
    if (v == 0.0f) continue;
    int i = InputSystem::AxisIndex(a->axis);
    if (i >= 0 && std::fabs(v) > std::fabs(frame.axes[i])) frame.axes[i] = v;
  }
}

UiSystem::UiSystem() : m_engine(Engine::Current()) {
  m_canvases.reserve(16);
  m_sorted.reserve(16);
  m_selectables.reserve(64);
  m_nodes.reserve(256);
  m_handlers.reserve(8);
  // The input system is given the address of m_virtual, so this object must stay in place until
  // the destructor removes it.
  m_engine.input().AddSource(&m_virtual);
}

UiSystem::~UiSystem() {
  if (Engine::CurrentOrNull() == &m_engine) m_engine.input().RemoveSource(&m_virtual);
}

UiSystem& UiSystem::Get() { return Engine::Current().GetSubsystem<UiSystem>(); }

// For teardown paths such as OnDisable and OnDestroy, which may run with no engine or no UI system
// left; null then means there is nothing to undo.
UiSystem* UiSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSubsystem<UiSystem>() : nullptr;
}

// Zero marks a rectangle that was never laid out. The counter rises before each layout is filled
// in, so the first valid stamp is 1.
bool UiSystem::IsCurrentLayout(std::uint64_t stamp) { return stamp != 0 && stamp == g_layoutStamp; }

// ---- registry ------------------------------------------------------------------------------

void UiSystem::Register(Canvas& c) { AddOnce(m_canvases, &c); }
void UiSystem::Unregister(Canvas& c) { RemoveFrom(m_canvases, &c); }
void UiSystem::Register(Selectable& s) { AddOnce(m_selectables, &s); }
void UiSystem::Unregister(Selectable& s) { RemoveFrom(m_selectables, &s); }
void UiSystem::Register(BoxCollider2D& c) { AddOnce(m_colliders, &c); }
void UiSystem::Unregister(BoxCollider2D& c) { RemoveFrom(m_colliders, &c); }
void UiSystem::Register(VirtualButton& b) { AddOnce(m_virtual.buttons, &b); }
void UiSystem::Unregister(VirtualButton& b) { RemoveFrom(m_virtual.buttons, &b); }
void UiSystem::Register(VirtualAxis& a) { AddOnce(m_virtual.axes, &a); }
void UiSystem::Unregister(VirtualAxis& a) { RemoveFrom(m_virtual.axes, &a); }

const UiSystem::Parts* UiSystem::FindParts(const GameObject& go) const {
  auto it = m_parts.find(&go);
  return it == m_parts.end() ? nullptr : &it->second;
}

void UiSystem::DropPart(const Component& part) {
  auto it = m_parts.find(&part.gameObject());
  if (it == m_parts.end()) return;
  Parts& p = it->second;
  const void* c = &part;
  // A slot is cleared only if it holds this very component; a second one of the same kind never
  // took the slot and must not empty it.
  if (p.rect == c) p.rect = nullptr;
  if (p.graphic == c) p.graphic = nullptr;
  if (p.selectable == c) p.selectable = nullptr;
  if (p.mask == c) p.mask = nullptr;
  if (p.canvas == c) p.canvas = nullptr;
  if (!p.rect && !p.graphic && !p.selectable && !p.mask && !p.canvas) m_parts.erase(it);
}

// ---- layout --------------------------------------------------------------------------------

void UiSystem::Layout(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Makes every earlier rectangle stale at once, so elements this layout does not reach stop
  // reporting their old place.
  ++g_layoutStamp;
  m_nodes.clear();
  // Few canvases: an insertion sort keeps equal orders in registration order and allocates nothing.
  m_sorted.assign(m_canvases.begin(), m_canvases.end());
  for (std::size_t i = 1; i < m_sorted.size(); ++i) {
    Canvas* c = m_sorted[i];
    std::size_t j = i;
    for (; j > 0 && m_sorted[j - 1]->sortingOrder > c->sortingOrder; --j) m_sorted[j] = m_sorted[j - 1];
    m_sorted[j] = c;
  }
  for (Canvas* c : m_sorted) LayoutCanvas(*c, width, height);
}

void UiSystem::LayoutCanvas(Canvas& canvas, int width, int height) {
  // A canvas inside another belongs to the outermost one for its mapping to the window, and
  // to its place in the outer tree for its rectangle. Any disabled canvas above hides it.
  Canvas* outermost = &canvas;
  // Goes on to the top instead of stopping at the first canvas found, so outermost ends as the
  // highest one.
  for (Transform* t = canvas.transform().parent(); t; t = t->parent())
    if (const Parts* p = FindParts(t->gameObject()); p && p->canvas) {
      if (!p->canvas->isActiveAndEnabled()) return;
      outermost = p->canvas;
    }

  CanvasPass pass;
  const Vector2 ref = Canvas::kReferenceResolution;
  if (outermost->renderMode == RenderMode::WorldSpace) {
    pass.world = true;
    pass.camera = Camera::main();
    if (!pass.camera) return;
    const Transform& t = outermost->transform();
    Vector3 scale = t.lossyScale();
    pass.origin = t.position();
    pass.right = t.right() * scale.x;
    pass.up = t.up() * scale.y;
    // Centred on the canvas's position. Scale stays 1 here because the transform's own scale is
    // already in right and up: at scale 0.01, 100 layout units span one world unit.
    pass.root = Rect(-ref.x * 0.5f, -ref.y * 0.5f, ref.x, ref.y);
  } else {
    pass.scale = Canvas::ScaleFactor(width, height, outermost->followsShape);
    pass.tall = outermost->followsShape && Canvas::IsPortrait(width, height);
    pass.root = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
  }

  Rect rect = pass.root;
  if (outermost != &canvas) {
    // Few levels: rebuild the chain's rectangles from the outermost canvas down.
    Transform* chain[64];
    // The chain is gathered from this canvas upwards, without the outermost one, and read in
    // reverse because each rectangle needs its parent's first.
    int depth = 0;
    for (Transform* t = &canvas.transform(); t != &outermost->transform() && depth < 64; t = t->parent())
      chain[depth++] = t;
    for (int i = depth - 1; i >= 0; --i)
      if (const Parts* p = FindParts(chain[i]->gameObject()); p && p->rect)
        rect = p->rect->Compute(rect, pass.scale, pass.tall);
  }
  Walk(canvas.transform(), rect, nullptr, nullptr, pass, true);
}

// Visits parents before children and siblings in order, which gives the back-to-front node order.
// Rectangles are passed down in layout space, clips in screen space, and control is the nearest
// selectable at or above the object.
void UiSystem::Walk(Transform& t, const Rect& parent, Selectable* control, const Rect* clip,
                    const CanvasPass& pass, bool root) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  RectTransform* rt = nullptr;
  Graphic* graphic = nullptr;
  Selectable* selectable = nullptr;
  bool masks = false;
  if (const Parts* p = FindParts(go)) {
    if (!root && p->canvas && !p->canvas->IsDestroyPending()) return;  // drawn in its own pass, or hidden
    // A component waiting to be destroyed keeps its slot until OnDestroy calls DropPart, so it is
    // filtered out here.
    auto live = [](auto* c) { return c && !c->IsDestroyPending() ? c : nullptr; };
    rt = live(p->rect);
    graphic = live(p->graphic);
    selectable = live(p->selectable);
    masks = live(p->mask) && p->mask->isActiveAndEnabled();
  }

  // The root's rectangle was worked out by the caller.
  Rect rect = (rt && !root) ? rt->Compute(parent, pass.scale, pass.tall) : parent;
  Rect screen = pass.ToScreen(rect);
  if (rt) {
    rt->m_screenRect = screen;
    rt->m_layoutStamp = g_layoutStamp;
  }
  if (selectable) {
    // Graphics below inherit this control, so a press on a button's label reaches the button.
    control = selectable;
    selectable->m_screenRect = screen;
    selectable->m_layoutStamp = g_layoutStamp;
  }
  Rect clipped;
  if (masks) {
    clipped = clip ? Intersect(*clip, screen) : screen;
    // The pointer refers to a local, which is fine because the children are walked before this
    // call returns and nodes store a copy.
    clip = &clipped;
  }
  if (graphic && graphic->isActiveAndEnabled()) {
    graphic->m_screenRect = screen;
    graphic->m_layoutStamp = g_layoutStamp;
    // Fully clipped graphics are left out, so a node with a clip of zero width can only mean that
    // no mask applies; Hit relies on that.
    if (!IsEmpty(screen) && (!clip || !IsEmpty(*clip)))
      m_nodes.push_back(Node{graphic, control, screen, clip ? *clip : Rect(), pass.FontScale(rect, screen)});
  }
  for (Transform* child : t.children()) Walk(*child, rect, control, clip, pass, false);
}

const UiDrawList& UiSystem::BuildDrawList(int width, int height) {
  Layout(width, height);
  m_drawList.Clear();
  for (const Node& n : m_nodes) n.graphic->AddTo(m_drawList, n.rect, n.clip, n.fontScale);
  // The list is a member that the next call clears and refills.
  return m_drawList;
}

// ---- pointer -------------------------------------------------------------------------------

Selectable* UiSystem::Hit(Vector2 point, Graphic** top) const {
  // Reports the topmost target even when its control is disabled. With a disabled button over an
  // enabled one, top is the disabled button's graphic while the enabled button is returned.
  if (top) *top = nullptr;
  for (std::size_t i = m_nodes.size(); i-- > 0;) {
    const Node& n = m_nodes[i];
    if (!n.graphic->raycastTarget || !n.rect.Contains(point)) continue;
    if (n.clip.width > 0.0f && !n.clip.Contains(point)) continue;
    if (top && !*top) *top = n.graphic;
    if (!n.control) return nullptr;  // a plain target: blocks what lies beneath
    if (n.control->IsInteractable()) return n.control;
  }
  return nullptr;
}

Selectable* UiSystem::HitTest(Vector2 point, Graphic** blocker) {
  Layout(Screen::width(), Screen::height());
  return Hit(point, blocker);
}

void UiSystem::AfterInput() {
  // A press or drag in progress keeps this running after the last canvas or collider is gone, so
  // that it can still end.
  if (m_canvases.empty() && m_colliders.empty() && !m_pressed && !m_dragged) return;
  const InputSystem& in = m_engine.input();
  const bool down = in.GetMouseButtonDown(0);
  const bool held = in.GetMouseButton(0);
  const bool up = in.GetMouseButtonUp(0);
  const Vector2 p = in.pointerPosition();

  Selectable* hover = nullptr;
  Graphic* top = nullptr;
  if (in.hasPointer() && !m_canvases.empty()) {
    Layout(Screen::width(), Screen::height());
    hover = Hit(p, &top);
  } else {
    // Without a fresh layout the old nodes might point at graphics that no longer exist.
    m_nodes.clear();
  }

  bool uiTookPress = false;
  if (down) {
    CancelPress();  // a press whose release never came (focus lost)
    // Plain graphics and disabled controls also take the press, so it does not fall through to
    // colliders behind them.
    uiTookPress = top != nullptr || hover != nullptr;
    if (hover) {
      m_pressed = hover;
      hover->OnPointerDown(p);
    }
  } else if (held) {
    if (Selectable* s = m_pressed.get()) {
      if (s->isActiveAndEnabled()) {
        s->OnPointerDrag(p);
      } else {
        CancelPress();
      }
    }
  }
  if (up) {
    Selectable* s = m_pressed.get();
    // Cleared before the handler runs, so the handler finds no press in progress and the tints
    // below treat the control as released.
    m_pressed = nullptr;
    // Releasing over the pressed control is a click; its handler may hide or destroy it, so
    // nothing here touches it afterwards.
    if (s) s->OnPointerUp(p, hover == s && s->IsInteractable());
  }
  // Only the start of a press is blocked by the UI; a collider drag already under way goes on
  // while the pointer crosses a control.
  HandleColliders(down && !uiTookPress, held, up, p);
  ApplyTints(hover);
  // Stored last, because HandleColliders needs the previous position for its delta.
  m_lastPointer = p;
}

// The hover pointer is only compared, never followed, since a handler may have destroyed that
// control since the hit test. During a press other controls get no highlight, and the pressed one
// falls back to Highlighted while the pointer is off it.
void UiSystem::ApplyTints(Selectable* hover) {
  const Selectable* pressed = m_pressed.get();
  for (Selectable* s : m_selectables) {
    Selectable::State state = Selectable::State::Normal;
    if (!s->IsInteractable()) {
      state = Selectable::State::Disabled;
    } else if (s == pressed) {
      state = hover == s ? Selectable::State::Pressed : Selectable::State::Highlighted;
    } else if (s == hover && !pressed) {
      state = Selectable::State::Highlighted;
    }
    s->ApplyState(state);
  }
}

void UiSystem::CancelPress() {
  // The control hears of a cancel instead of a pointer up, so no click comes from it.
  if (Selectable* s = m_pressed.get()) s->OnPressCancelled();
  m_pressed = nullptr;
}

void UiSystem::BeforeSceneUnload() {
  CancelPress();
  m_dragged = nullptr;
}

// A press picks the nearest collider under the pointer and keeps it in m_dragged; later drags and
// the release go to it even when the pointer has left its box.
void UiSystem::HandleColliders(bool down, bool held, bool up, Vector2 position) {
  if (m_colliders.empty() && !m_dragged) return;
  const Camera* camera = Camera::main();
  if (!camera) {
    m_dragged = nullptr;
    return;
  }
  const Ray ray = camera->ScreenPointToRay(position);
  // The pointer on the plane of a collider's object, or false when the ray runs along it.
  auto onPlane = [&ray](const BoxCollider2D& c, Vector3& hit, float& distance) {
    Vector3 normal = c.transform().forward();
    float facing = Vector3::Dot(normal, ray.direction);
    if (std::fabs(facing) < 1e-6f) return false;
    // For a plane at z = 0 with normal (0, 0, 1) and a ray from z = -10 along (0, 0, 1), this is
    // 10 / 1 = 10. A negative result lies behind the ray's start.
    distance = Vector3::Dot(normal, c.transform().position() - ray.origin) / facing;
    hit = ray.GetPoint(distance);
    return true;
  };

  if (down) {
    m_dragged = nullptr;
    BoxCollider2D* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (BoxCollider2D* c : m_colliders) {
      Vector3 hit;
      float distance = 0.0f;
      if (!onPlane(*c, hit, distance) || distance < 0.0f || !c->OverlapPoint(hit)) continue;
      // Later colliders win ties: they were enabled last, like objects placed on top.
      if (distance <= bestDistance) {
        best = c;
        bestDistance = distance;
      }
    }
    if (!best) return;
    m_dragged = best;
  } else if (!m_dragged || (!held && !up)) {
    return;
  }

  BoxCollider2D& target = *m_dragged;
  PointerEventData event;
  event.position = position;
  event.delta = down ? Vector2() : position - m_lastPointer;
  float distance = 0.0f;
  // A ray along the plane has no single hit point, so the object's own position stands in.
  if (!onPlane(target, event.worldPosition, distance)) event.worldPosition = target.transform().position();

  // Handlers may add or remove components; take the list first and check each is still there.
  m_handlers.clear();
  for (const auto& c : target.gameObject().components())
    if (dynamic_cast<PointerHandler2D*>(c.get())) m_handlers.emplace_back(c.get());
  // Dropped before the handlers run, since they may destroy the target; from here on only the
  // collected references are used.
  if (up) m_dragged = nullptr;
  for (const Ref<Component>& r : m_handlers) {
    Component* c = r.get();
    // The reference turns null if an earlier handler destroyed this component, and one that was
    // just disabled is skipped too.
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* handler = dynamic_cast<PointerHandler2D*>(c);
    if (down) {
      detail::GuardedCall("OnPointerDown", *c, [&] { handler->OnPointerDown(event); });
    } else if (up) {
      detail::GuardedCall("OnPointerUp", *c, [&] { handler->OnPointerUp(event); });
    } else {
      detail::GuardedCall("OnDrag", *c, [&] { handler->OnDrag(event); });
    }
  }
}

}  // namespace engine
