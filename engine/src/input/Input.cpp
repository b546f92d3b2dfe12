/*
 * Merges any number of input sources into one frame of keys, axes and pointer state.
 * InputSystem::Poll clears a frame, lets each source add to it in turn, then copies the result
 * into the members that GetAxis reads. Axis names live in one table shared by all input systems,
 * and its indices address the axis arrays of frames and sources alike. ScriptedInput is a source
 * whose setters store state that its own Poll later adds to the frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <string>

#include "input/AxisNames.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Slots 0 and 1 are fixed: GetAxis reads them by number and searches by name only from slot 2.
struct AxisTable {
  std::array<std::string, InputFrame::kMaxAxes> names{"Horizontal", "Vertical"};
  int count = 2;
};

AxisTable& Axes() {
  static AxisTable table;
  return table;
}

}  // namespace

// Indices handed out for added axes are void after this, as their slots can go to other names.
void detail::ResetAxisNames() { Axes() = AxisTable{}; }

void InputFrame::Clear() {
  held.reset();
  axes.fill(0.0f);
  hasPointer = false;
  pointerButtons.fill(false);
  touched = false;
  keysOrPad = false;
}

// Looking up an unknown name registers it; -1 means the table is full.
int InputSystem::AxisIndex(std::string_view name) {
  AxisTable& t = Axes();
  for (int i = 0; i < t.count; ++i)
    if (t.names[i] == name) return i;
  if (t.count == InputFrame::kMaxAxes) return -1;
  t.names[t.count] = std::string(name);
  return t.count++;
}

void ScriptedInput::SetAxis(std::string_view axis, float value) {
  int i = InputSystem::AxisIndex(axis);
  if (i >= 0) m_axes[i] = Mathf::Clamp(value, -1.0f, 1.0f);
}

void ScriptedInput::SetPointerButton(int button, bool down) {
  if (button >= 0 && button < 3) m_buttons[button] = down;
}

void ScriptedInput::Click(Vector2 position) {
  SetPointer(position);
  m_buttons[0] = true;
  m_clickFrames = 1;
}

void ScriptedInput::ReleaseAll() {
  m_held.reset();
  m_pressed.reset();
  m_axes.fill(0.0f);
  m_buttons.fill(false);
  m_clickFrames = 0;
}

// Mouse buttons are key codes too, so they are masked out before asking whether a keyboard is in
// use.
bool InputFrame::AnyKeyButPointer(const std::bitset<kKeyCount>& keys) {
  std::bitset<kKeyCount> others = keys;
  for (KeyCode k : {KeyCode::Mouse0, KeyCode::Mouse1, KeyCode::Mouse2}) others.reset(static_cast<std::size_t>(k));
  return others.any();
}

void ScriptedInput::Poll(InputFrame& frame) {
  // A script's keys and axes stand for a keyboard, its clicks for a touch.
  if (InputFrame::AnyKeyButPointer(m_held | m_pressed)) frame.keysOrPad = true;
  frame.held |= m_held;
  // A press is reported in one poll only, while m_held lasts until it is released.
  frame.held |= m_pressed;
  m_pressed.reset();
  // The stronger deflection wins, whatever its sign: 0.3 in the frame gives way to -0.8 here. A
  // tie keeps the earlier source.
  for (int i = 0; i < InputFrame::kMaxAxes; ++i)
    if (Mathf::Abs(m_axes[i]) > Mathf::Abs(frame.axes[i])) frame.axes[i] = m_axes[i];
  if (m_hasPointer) {
    frame.hasPointer = true;
    frame.pointer = m_pointer;
  }
  // Copied before the click countdown below, so this poll still sees the button down.
  for (int b = 0; b < 3; ++b) frame.pointerButtons[b] = frame.pointerButtons[b] || m_buttons[b];
  for (float a : m_axes)
    if (a != 0.0f) frame.keysOrPad = true;
  if (m_buttons[0] || m_buttons[1] || m_buttons[2]) frame.touched = true;
  // A click holds the button for one frame, then lets go.
  if (m_clickFrames > 0 && --m_clickFrames == 0) m_buttons[0] = false;
}

InputSystem::InputSystem() { m_sources.reserve(8); }

void InputSystem::AddSource(InputSource* source) {
  // Sources are not owned and must be removed before they are destroyed. A duplicate would be
  // polled twice a frame.
  if (source && std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
    m_sources.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void InputSystem::Poll() {
  // Saved before the new frame overwrites them, so a change since the last poll can be told from
  // the difference.
  m_prevHeld = m_held;
  m_prevButtons = m_buttons;
  m_frame.Clear();
  for (InputSource* s : m_sources) s->Poll(m_frame);
  m_held = m_frame.held;
  m_axes = m_frame.axes;
  m_buttons = m_frame.pointerButtons;
  // Touch wins over keys within a frame, and a frame with neither keeps the last kind.
  if (m_frame.touched)
    m_lastKind = InputKind::Touch;
  else if (m_frame.keysOrPad)
    m_lastKind = InputKind::KeysOrPad;
  // Without a pointer this frame the last known position stays.
  if (m_frame.hasPointer) {
    m_pointer = m_frame.pointer;
    m_hasPointer = true;
  }
}

// The sources are not touched, so a key they still report is held again after the next Poll.
void InputSystem::ReleaseAll() {
  m_held.reset();
  m_axes.fill(0.0f);
  m_buttons.fill(false);
}

float InputSystem::GetAxis(std::string_view name) const {
  float keys = 0.0f;
  auto held = [this](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
  int index = -1;
  if (name == "Horizontal") {
    index = 0;
    // Opposite keys cancel out: left and right together give 0.
    keys = (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) - (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
  } else if (name == "Vertical") {
    index = 1;
    keys = (held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f) - (held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f);
  } else {
    // Unlike AxisIndex this does not register the name; an unknown axis reads as 0.
    const AxisTable& t = Axes();
    for (int i = 2; i < t.count; ++i)
      if (t.names[i] == name) index = i;
  }
  if (index < 0) return 0.0f;
  float source = m_axes[index];
  // Keys win a tie: a stick at 0.4 loses to a held key at 1, but counts in full when no key is
  // down.
  return Mathf::Abs(source) > Mathf::Abs(keys) ? source : keys;
}

}  // namespace engine
