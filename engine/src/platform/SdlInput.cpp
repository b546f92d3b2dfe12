/*
 * Collects SDL events into key, button, pointer and stick state, which Poll merges into the
 * engine's input frame. Down events set both a held bit and a pressed mark; the up event clears
 * only the held bit and Poll clears the mark, so a quick tap still reaches one frame. Mouse and
 * first finger share one pointer and button 0. Each controller keeps its own keys and sticks, so
 * they vanish with it when it is unplugged.
 */
#include "SdlInput.h"

#include <algorithm>
#include <string>

#include "SdlKeyMap.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine::detail {

SdlInput::SdlInput() { m_controllers.reserve(4); }

SdlInput::~SdlInput() {
  for (Controller& c : m_controllers) SDL_GameControllerClose(c.handle);
}

float SdlInput::StickValue(Sint16 raw) {
  // The raw range reaches -32768, which divides to slightly below -1, hence the limit.
  float v = std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
  float m = Mathf::Abs(v);
  if (m < kDeadZone) return 0.0f;
  // Rescaled from the edge of the dead zone so the value grows from 0 without a jump: 0.6 gives
  // (0.6 - 0.2) / 0.8 = 0.5.
  return (v > 0 ? 1.0f : -1.0f) * std::min((m - kDeadZone) / (1.0f - kDeadZone), 1.0f);
}

void SdlInput::SetKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  auto i = static_cast<std::size_t>(key);
  m_held.set(i, down);
  if (down) m_pressed.set(i);
}

void SdlInput::SetButton(int button, bool down) {
  // HandleEvent passes -1 for mouse buttons other than left, right and middle; they end here.
  if (button < 0 || button > 2) return;
  m_buttons[static_cast<std::size_t>(button)] = down;
  if (down) m_buttonPressed[static_cast<std::size_t>(button)] = true;
  // The button also counts as a key, which needs the three mouse key codes to be consecutive from
  // Mouse0.
  SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}

// The pointer leads into the vector, so it must not be kept across a controller being added or
// removed.
SdlInput::Controller* SdlInput::Find(SDL_JoystickID id) {
  for (Controller& c : m_controllers)
    if (c.id == id) return &c;
  return nullptr;
}

void SdlInput::HandleEvent(const SDL_Event& e, int width, int height) {
  auto fromWindow = [&](int x, int y) {
    return Vector2(static_cast<float>(x), static_cast<float>(height - y));
  };
  // Finger positions arrive as fractions of the window, measured from the top: y 0.25 in a window
  // 800 high becomes 600 from the bottom.
  auto fromTouch = [&](float x, float y) {
    return Vector2(x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height));
  };
  switch (e.type) {
    case SDL_KEYDOWN:
      // Auto-repeat is skipped, or a key kept down would be marked as pressed again and again.
      if (!e.key.repeat) SetKey(KeyFromScancode(e.key.keysym.scancode), true);
      break;
    case SDL_KEYUP: SetKey(KeyFromScancode(e.key.keysym.scancode), false); break;
    case SDL_MOUSEMOTION:
      // Touches also arrive as mouse events; the finger events below handle them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      m_pointer = fromWindow(e.motion.x, e.motion.y);
      m_hasPointer = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      m_pointer = fromWindow(e.button.x, e.button.y);
      m_hasPointer = true;
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      SetButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
      // The first finger down is the pointer until it lifts.
      if (m_fingerDown) break;
      m_fingerDown = true;
      m_finger = e.tfinger.fingerId;
      m_pointer = fromTouch(e.tfinger.x, e.tfinger.y);
      m_hasPointer = true;
      SetButton(0, true);
      break;
    case SDL_FINGERMOTION:
      if (m_fingerDown && e.tfinger.fingerId == m_finger) m_pointer = fromTouch(e.tfinger.x, e.tfinger.y);
      break;
    case SDL_FINGERUP:
      if (!m_fingerDown || e.tfinger.fingerId != m_finger) break;
      m_fingerDown = false;
      m_pointer = fromTouch(e.tfinger.x, e.tfinger.y);
      SetButton(0, false);
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      // In this event, which is a device index; in the removal and input events it is the instance
      // id, so the id is read from the opened device.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) {
        Log::Warning(std::string("Game controller could not be opened: ") + SDL_GetError());
        break;
      }
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (Find(id)) {
        // SDL counts opens of the same device, so this close undoes only the second one and the
        // stored handle stays valid.
        SDL_GameControllerClose(pad);  // already open: SDL reports devices present at start twice
        break;
      }
      const char* name = SDL_GameControllerName(pad);
      Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
      Controller c;
      c.handle = pad;
      c.id = id;
      m_controllers.push_back(c);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                             [&](const Controller& c) { return c.id == e.cdevice.which; });
      if (it != m_controllers.end()) {
        SDL_GameControllerClose(it->handle);
        m_controllers.erase(it);
        Log::Info("Game controller disconnected");
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (Controller* c = Find(e.caxis.which)) {
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) c->x = StickValue(e.caxis.value);
        // SDL's stick y grows downwards; ours grows forwards.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) c->y = -StickValue(e.caxis.value);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Controller* c = Find(e.cbutton.which)) {
        KeyCode k = KeyFromControllerButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (k == KeyCode::None) break;
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        c->held.set(static_cast<std::size_t>(k), down);
        // The pressed mark is shared with the keyboard, so a tap on a controller also lasts until
        // the next Poll.
        if (down) m_pressed.set(static_cast<std::size_t>(k));
      }
      break;
    default: break;
  }
}

void SdlInput::Poll(InputFrame& frame) {
  // Has to read the pressed marks before they are reset below.
  if (InputFrame::AnyKeyButPointer(m_held | m_pressed)) frame.keysOrPad = true;
  frame.held |= m_held;
  frame.held |= m_pressed;
  m_pressed.reset();
  float x = 0.0f, y = 0.0f;
  for (const Controller& c : m_controllers) {
    if (c.held.any() || c.x != 0.0f || c.y != 0.0f) frame.keysOrPad = true;
    frame.held |= c.held;
    // Each axis takes the strongest deflection among the controllers, so x and y may come from
    // different ones.
    if (Mathf::Abs(c.x) > Mathf::Abs(x)) x = c.x;
    if (Mathf::Abs(c.y) > Mathf::Abs(y)) y = c.y;
  }
  static const auto kHorizontal = static_cast<std::size_t>(InputSystem::AxisIndex("Horizontal"));
  static const auto kVertical = static_cast<std::size_t>(InputSystem::AxisIndex("Vertical"));
  // A stick replaces the axis value already in the frame only if it is stronger, whatever the
  // sign: -0.8 wins over 0.5.
  if (Mathf::Abs(x) > Mathf::Abs(frame.axes[kHorizontal])) frame.axes[kHorizontal] = x;
  if (Mathf::Abs(y) > Mathf::Abs(frame.axes[kVertical])) frame.axes[kVertical] = y;
  if (m_hasPointer) {
    frame.hasPointer = true;
    frame.pointer = m_pointer;
  }
  for (std::size_t b = 0; b < 3; ++b) {
    if (m_buttons[b] || m_buttonPressed[b]) frame.touched = true;
    frame.pointerButtons[b] = frame.pointerButtons[b] || m_buttons[b] || m_buttonPressed[b];
    m_buttonPressed[b] = false;
  }
}

// Sticks read 0 until their next motion event. With the finger forgotten, its later lift is
// ignored and the next finger down becomes the pointer; the last pointer position is kept.
void SdlInput::ReleaseAll() {
  m_held.reset();
  m_pressed.reset();
  m_buttons.fill(false);
  m_buttonPressed.fill(false);
  m_fingerDown = false;
  for (Controller& c : m_controllers) {
    c.held.reset();
    c.x = c.y = 0.0f;
  }
}

}  // namespace engine::detail
