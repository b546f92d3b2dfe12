/*
 * Lets keys or a stick drive the buttons on screen, with a ring around the focused one. Update
 * reads the input, collects the buttons that can be hit right now and moves or presses the focus;
 * LateUpdate answers the back key and then places the ring. m_focus remembers the button while
 * m_keyboard says whether keys or the pointer are in charge, so the focus can outlive a spell of
 * pointer use. The candidate list is a snapshot: Collect has to run before Entry or Nearest is
 * used. AddFocusNavigator builds the ring and the component together.
 */
#include "game/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/SceneKit.h"
#include "game/ui/Theme.h"

namespace Vesk::Ui {

namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;

constexpr float kRingPad = 7.0f;
constexpr float kRingWidth = 5.0f;

// Nearest casts its Move to this int, so the cases must agree with the enumerator values. Up is
// positive y, and the zero vector makes Nearest find nothing.
Vector2 Direction(int move) {
  switch (move) {
    case 1: return {-1.0f, 0.0f};
    case 2: return {1.0f, 0.0f};
    case 3: return {0.0f, 1.0f};
    case 4: return {0.0f, -1.0f};
    default: return {};
  }
}

}  // namespace

// Collect clears and refills this list, keeping its capacity, so no allocation is needed up to 64
// buttons.
void FocusNavigator::Awake() { m_candidates.reserve(64); }

// Null while the pointer is in charge, even though m_focus may still hold a button.
engine::Button* FocusNavigator::focused() const { return m_keyboard ? m_focus.get() : nullptr; }

bool FocusNavigator::Reachable(const engine::Button* b) const {
  if (!b || !b->IsInteractable()) return false;
  const engine::Rect r = b->screenRect();
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  engine::UiSystem* ui = engine::UiSystem::Find();
  // Hit-testing the centre rejects a button covered there by something else, such as one under an
  // open panel's backdrop.
  return ui && ui->HitTestLatest(r.center()) == b;
}

void FocusNavigator::Collect() {
  m_candidates.clear();
  engine::UiSystem* ui = engine::UiSystem::Find();
  if (!ui) return;
  // Has to come before Reachable, which reads screen rectangles and hit-tests their centres.
  ui->Layout(engine::Screen::width(), engine::Screen::height());
  for (engine::Selectable* s : ui->selectables()) {
    auto* b = dynamic_cast<engine::Button*>(s);
    if (!b) continue;
    const bool skipped = std::any_of(skip.begin(), skip.end(), [b](const auto& r) { return r.get() == b; });
    if (!skipped && Reachable(b)) m_candidates.push_back(b);
  }
}

// The first reachable button in preferred wins, in list order; null only when there are no
// candidates.
engine::Button* FocusNavigator::Entry() const {
  for (const auto& r : preferred)
    if (engine::Button* b = r.get();
        b && std::find(m_candidates.begin(), m_candidates.end(), b) != m_candidates.end())
      return b;
  // Reading order: the highest row first, then the leftmost in it.
  engine::Button* best = nullptr;
  for (engine::Button* b : m_candidates) {
    if (!best) {
      best = b;
      continue;
    }
    const Vector2 c = b->screenRect().center(), bc = best->screenRect().center();
    // Centres within one pixel count as the same row: at y 300 and 300.6 the leftmost wins, not
    // the slightly higher one.
    if (c.y > bc.y + 1.0f || (std::abs(c.y - bc.y) <= 1.0f && c.x < bc.x)) best = b;
  }
  return best;
}

engine::Button* FocusNavigator::Nearest(Move move) const {
  engine::Button* current = m_focus.get();
  if (!current) return Entry();
  const Vector2 from = current->screenRect().center();
  const Vector2 d = Direction(static_cast<int>(move));
  engine::Button* best = nullptr;
  float bestScore = 0.0f;
  for (engine::Button* b : m_candidates) {
    if (b == current) continue;
    const Vector2 v = b->screenRect().center() - from;
    const float along = v.x * d.x + v.y * d.y;
    // Skips buttons behind the focus or level with it; along is the distance in the direction of
    // the move.
    if (along <= 1.0f) continue;
    const float across = std::abs(v.x * d.y - v.y * d.x);
    // Straight ahead wins over a nearer button far off the line.
    const float score = along + 2.5f * across;
    // Lowest score wins. Moving right, a button 300 ahead on the line scores 300, while one 100
    // ahead and 100 off it scores 350 and loses.
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  return best;
}

// Turns a held axis into single steps: one at once, the next after kFirstRepeat, then one every
// kRepeat. The stronger axis decides, horizontal on a tie.
FocusNavigator::Move FocusNavigator::ReadMove() {
  const float x = Input::GetAxis("Horizontal");
  const float y = Input::GetAxis("Vertical");
  Move now = Move::None;
  if (std::abs(x) >= kPush && std::abs(x) >= std::abs(y))
    now = x < 0.0f ? Move::Left : Move::Right;
  else if (std::abs(y) >= kPush)
    now = y < 0.0f ? Move::Down : Move::Up;
  // Unscaled, so repeats keep working while the game's time scale is zero.
  const float t = engine::Time::UnscaledTime();
  if (now == Move::None) {
    // Forgetting the direction on release makes the next push step at once instead of waiting for
    // the repeat.
    m_held = Move::None;
    return Move::None;
  }
  if (now != m_held) {
    m_held = now;
    m_repeatAt = t + kFirstRepeat;
    return now;
  }
  if (t >= m_repeatAt) {
    m_repeatAt = t + kRepeat;
    return now;
  }
  return Move::None;
}

void FocusNavigator::Press(engine::Button& b) {
  // The button is not touched after its handlers run, as they may close the screen it is on.
  b.onClick.Invoke();
  if (engine::UiSystem* ui = engine::UiSystem::Find()) ui->NoteClick();
}

void FocusNavigator::Update() {
  // The pointer taking over hides the ring until the next key.
  const Vector2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown(0) || (pointer - m_lastPointer).magnitude() > 2.0f) m_keyboard = false;
  m_lastPointer = pointer;

  const Move move = ReadMove();
  const bool confirm = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space);
  // With the pointer in charge and no key pressed, the layout and hit tests are skipped. ReadMove
  // has already run, so its held state stays current.
  if (move == Move::None && !confirm && !m_keyboard) return;

  Collect();
  if (m_candidates.empty()) {
    // m_keyboard is left as it was, so the ring returns at the entry button once there are
    // candidates again.
    m_focus = nullptr;
    return;
  }
  // The focused button went away (its screen closed): the ring moves to the new screen's entry.
  if (!Reachable(m_focus.get())) m_focus = m_keyboard ? Entry() : nullptr;

  if (move != Move::None) {
    if (!m_keyboard || !m_focus) {
      if (!m_focus) m_focus = Entry();  // the first key shows the ring where it is, moving nothing
    } else if (engine::Button* next = Nearest(move)) {
      m_focus = next;
    }
    m_keyboard = true;
  }
  if (confirm) {
    // A press the player cannot see aimed only shows the ring: nothing is pressed blind.
    const bool aimed = m_keyboard && m_focus;
    if (!m_focus) m_focus = Entry();
    m_keyboard = true;
    if (engine::Button* b = m_focus.get(); b && aimed) Press(*b);
  }
}

void FocusNavigator::LateUpdate() {
  // After every Update: a screen whose own controller answered the back key this frame has
  // already changed, so the key is not answered twice (once there, once here).
  const bool blockedNow = std::any_of(blockers.begin(), blockers.end(),
                                      [](const auto& g) { return g && g->activeInHierarchy(); });
  // Both checks are needed: a blocker that closed itself in Update shows only in last frame's
  // flag, one that just opened only in blockedNow.
  if (Input::BackPressed() && !m_blockedLastFrame && !blockedNow) {
    // Update may have returned early or pressed something since, so its list cannot be reused.
    Collect();
    for (const auto& r : backButtons)
      if (engine::Button* b = r.get();
          b && std::find(m_candidates.begin(), m_candidates.end(), b) != m_candidates.end()) {
        Press(*b);
        // One back press works one button; after it the candidates may belong to a closed screen.
        break;
      }
  }
  m_blockedLastFrame = blockedNow;
  PlaceRing();
}

void FocusNavigator::PlaceRing() {
  engine::GameObject* r = ring.get();
  if (!r) return;
  engine::Button* b = m_keyboard ? m_focus.get() : nullptr;
  // Checked again here because a press this frame may have hidden the focused button.
  const bool show = b && b->isActiveAndEnabled();
  if (r->activeSelf() != show) r->SetActive(show);
  if (!show) return;
  const engine::Rect s = b->screenRect();
  const float scale = engine::Canvas::ScaleFactor(engine::Screen::width(), engine::Screen::height());
  // Converts pixels to canvas units, then pads. At scale 2 a button at (200, 100) sized 300 by 80
  // puts the ring at (93, 43), sized 164 by 54.
  if (auto* rect = r->GetComponent<engine::RectTransform>())
    rect->Place({0.0f, 0.0f}, s.position() / scale - Vector2{kRingPad, kRingPad},
                s.size() / scale + Vector2{2.0f * kRingPad, 2.0f * kRingPad});
  // A slow pulse draws the eye without flashing.
  const float a = 0.75f + 0.25f * std::sin(engine::Time::UnscaledTime() * 5.0f);
  for (engine::Transform* t : r->transform().children())
    if (auto* img = t->gameObject().GetComponent<engine::Image>()) img->color.a = a;
}

FocusNavigator& AddFocusNavigator() {
  auto& canvas = Kit::Canvas({.name = "FocusCanvas", .sortingOrder = 1000});
  auto& ring = Kit::Panel({.name = "FocusRing",
                           .parent = &canvas.transform(),
                           .layout = Kit::Layout::At({0.0f, 0.0f}, {}, {10.0f, 10.0f})});
  const engine::Color c = Palette::Text;
  const Kit::Layout bars[] = {
      {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {}, {0.0f, kRingWidth}},
      {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {}, {0.0f, kRingWidth}},
      {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {}, {kRingWidth, 0.0f}},
      {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {}, {kRingWidth, 0.0f}},
  };
  // Each edge stretches along one side, 5 units thick inside the 7-unit pad, leaving 2 units clear
  // of the button. Edges take no hits, so they cannot cover a neighbour's centre in Reachable.
  for (const Kit::Layout& l : bars)
    Kit::Panel(
        {.name = "FocusEdge", .parent = &ring.transform(), .layout = l, .color = c, .raycastTarget = false});
  ring.SetActive(false);
  // Kept on its own object, since a component on the hidden ring would not get the updates that
  // show it.
  auto& nav = engine::GameObject::Create("FocusNavigator").AddComponent<FocusNavigator>();
  nav.ring = &ring;
  return nav;
}

}  // namespace Vesk::Ui
