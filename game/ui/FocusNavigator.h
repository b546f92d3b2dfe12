#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Vesk::Ui {

/// Keyboard and gamepad use of the screens: the arrows or the stick move a focus ring between the
/// buttons a pointer could reach now (a modal's backdrop hides what lies beneath it), Enter or the
/// pad's A presses the focused one, and the back key presses a screen's back button where the
/// screen's own controller leaves the back key alone. The ring shows from the first key (which
/// moves or presses nothing) and hides when the pointer moves again.
class FocusNavigator final : public engine::Behaviour {
 public:
  /// Axis travel that counts as a push, and the repeat while it is held (unscaled seconds).
  static constexpr float kPush = 0.5f;
  static constexpr float kFirstRepeat = 0.45f;
  static constexpr float kRepeat = 0.16f;

  /// Never focused: the HUD's pause button and mode switch, so arrows drive the bike in play.
  std::vector<engine::Ref<engine::Button>> skip;
  /// Pressed by the back key while reachable and no blocker was up in the previous frame.
  std::vector<engine::Ref<engine::Button>> backButtons;
  std::vector<engine::Ref<engine::GameObject>> blockers;
  /// Where the ring lands when a screen opens under keyboard use: the first reachable of these,
  /// else the screen's top-left button (so a quit confirmation opens on "stay", not "quit").
  std::vector<engine::Ref<engine::Button>> preferred;
  /// The focus ring, an element on a canvas above everything; moved over the focused button.
  engine::Ref<engine::GameObject> ring;

  /// The focused button while the ring shows; null otherwise.
  engine::Button* focused() const;
  bool ringShown() const { return m_keyboard; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  enum class Move { None, Left, Right, Up, Down };
  void Collect();
  bool Reachable(const engine::Button* b) const;
  engine::Button* Nearest(Move move) const;
  engine::Button* Entry() const;
  Move ReadMove();
  void Press(engine::Button& b);
  void PlaceRing();

  std::vector<engine::Button*> m_candidates;
  engine::Ref<engine::Button> m_focus;
  bool m_keyboard = false;
  bool m_blockedLastFrame = false;
  Move m_held = Move::None;
  float m_repeatAt = 0.0f;
  engine::Vector2 m_lastPointer{};
};

/// Builds the ring on its own top canvas and the navigator on its own object.
FocusNavigator& AddFocusNavigator();

}  // namespace Vesk::Ui
