#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

/// What one source reports for one frame. Sources add their held keys and axis values;
/// the input system merges them (keys: any source holds; axes: the value farthest from 0).
struct InputFrame {
  static constexpr int kMaxAxes = 8;
  std::bitset<kKeyCount> held;
  std::array<float, kMaxAxes> axes{};
  bool hasPointer = false;
  Vector2 pointer;  // pixels, origin at the bottom-left of the window
  std::array<bool, 3> pointerButtons{};
  /// A device the player holds reported use this frame: a pointer pressed on the screen (a
  /// finger or a mouse button), or a keyboard key, gamepad button or stick. On-screen controls
  /// set neither: they stand in for the touch that pressed them.
  bool touched = false;
  bool keysOrPad = false;
  void Clear();
  /// Any key held in `keys` that is not a pointer button (Mouse0..Mouse2 mirror the pointer).
  static bool AnyKeyButPointer(const std::bitset<kKeyCount>& keys);
};

/// What the player drove with most recently.
enum class InputKind : std::uint8_t { None, Touch, KeysOrPad };

/// Something that feeds input: keyboard, gamepad, touch, on-screen controls, scripts.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputFrame& frame) = 0;
};

/// A source driven by code: tests, scripted runs and the autopilot.
class ScriptedInput final : public InputSource {
 public:
  void Hold(KeyCode key) { m_held.set(Index(key)); }
  void Release(KeyCode key) { m_held.reset(Index(key)); }
  /// Down for exactly one frame.
  void Press(KeyCode key) { m_pressed.set(Index(key)); }
  /// Axis by name ("Horizontal", "Vertical"); unknown names are registered.
  void SetAxis(std::string_view axis, float value);
  void SetPointer(Vector2 position) { m_pointer = position; m_hasPointer = true; }
  void SetPointerButton(int button, bool down);
  /// Press and release the primary pointer button at a position over two frames.
  void Click(Vector2 position);
  void ReleaseAll();
  void Poll(InputFrame& frame) override;

 private:
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  std::bitset<kKeyCount> m_held;
  std::bitset<kKeyCount> m_pressed;
  std::array<float, InputFrame::kMaxAxes> m_axes{};
  bool m_hasPointer = false;
  Vector2 m_pointer;
  std::array<bool, 3> m_buttons{};
  int m_clickFrames = 0;
};

/// Merged input state, sampled once at the start of each frame.
class InputSystem {
 public:
  InputSystem();
  void AddSource(InputSource* source);
  void RemoveSource(InputSource* source);
  /// Frame step 1.
  void Poll();
  /// Focus lost: everything reads as released until sources report again.
  void ReleaseAll();

  /// -1..1, 0 at rest; 0 for an unknown axis. Keyboard arrows and WASD feed the two default axes.
  float GetAxis(std::string_view name) const;
  bool GetKey(KeyCode key) const { return m_held.test(Index(key)); }
  bool GetKeyDown(KeyCode key) const { return m_held.test(Index(key)) && !m_prevHeld.test(Index(key)); }
  bool GetKeyUp(KeyCode key) const { return !m_held.test(Index(key)) && m_prevHeld.test(Index(key)); }
  bool anyKey() const { return m_held.any(); }
  Vector2 pointerPosition() const { return m_pointer; }
  bool hasPointer() const { return m_hasPointer; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && m_buttons[b]; }
  bool GetMouseButtonDown(int b) const { return GetMouseButton(b) && !m_prevButtons[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && !m_buttons[b] && m_prevButtons[b]; }
  /// The kind of device last used: a touch wins a frame that reports both; a frame with neither
  /// keeps the previous kind.
  InputKind lastKind() const { return m_lastKind; }

  /// Index of an axis name, registering it if new; -1 when the table is full.
  static int AxisIndex(std::string_view name);

 private:
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  std::vector<InputSource*> m_sources;
  InputFrame m_frame;
  std::bitset<kKeyCount> m_held;
  std::bitset<kKeyCount> m_prevHeld;
  std::array<float, InputFrame::kMaxAxes> m_axes{};
  Vector2 m_pointer;
  bool m_hasPointer = false;
  std::array<bool, 3> m_buttons{};
  std::array<bool, 3> m_prevButtons{};
  InputKind m_lastKind = InputKind::None;
};

/// The game's view of the current engine's input.
class Input {
 public:
  static float GetAxis(std::string_view name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  /// The kind of device the player drove with most recently.
  static InputKind LastKind();
  /// The back key (Escape, or a phone's back button) went down this frame.
  static bool BackPressed() { return GetKeyDown(KeyCode::Escape); }
};

}  // namespace engine
