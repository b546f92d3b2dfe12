/*
 * Static front for the current engine's input state: each call looks the engine up anew and passes
 * the query on, so nothing is stored here and the answer comes from whichever engine is current at
 * that moment.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace engine {

float Input::GetAxis(std::string_view name) { return Engine::Current().input().GetAxis(name); }
bool Input::GetKey(KeyCode key) { return Engine::Current().input().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return Engine::Current().input().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return Engine::Current().input().GetKeyUp(key); }
InputKind Input::LastKind() { return Engine::Current().input().lastKind(); }
bool Input::GetMouseButton(int b) { return Engine::Current().input().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return Engine::Current().input().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return Engine::Current().input().GetMouseButtonUp(b); }
Vector2 Input::mousePosition() { return Engine::Current().input().pointerPosition(); }

}  // namespace engine
