/*
 * Runs a state machine driven by named parameters. Game code writes parameters through the typed
 * setters, and LateUpdate tests the transitions against them and takes at most one per call. Enter
 * makes the change for Play, Start and LateUpdate alike: it resets the state's clock and runs its
 * hook. Parameters are stored as floats whatever their type, and states are looked up by name
 * whenever a transition or Play needs one.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Gives currentState() something that outlives the call to return by reference while no state is
// entered.
const std::string kNoState;

const char* ParameterTypeName(Animator::ParameterType t) {
  switch (t) {
    case Animator::ParameterType::Float: return "float";
    case Animator::ParameterType::Int: return "int";
    case Animator::ParameterType::Bool: return "bool";
    case Animator::ParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

void Animator::AddParameter(std::string name, ParameterType type, float defaultValue) {
  // A known name is redefined in place, so the list keeps one entry per name.
  if (Parameter* p = Find(name)) {
    p->type = type;
    p->value = defaultValue;
    return;
  }
  m_parameters.push_back(Parameter{std::move(name), type, std::isfinite(defaultValue) ? defaultValue : 0.0f});
}

void Animator::AddState(std::string name, Action onEnter) {
  // Order matters: Start enters the first state added, and of two states with the same name
  // StateIndex finds only the earlier.
  m_states.push_back(State{std::move(name), std::move(onEnter)});
}

// State and parameter names are not checked here but looked up when the transition is tested.
// Order is priority, since LateUpdate takes the first one that holds.
void Animator::AddTransition(Transition transition) { m_transitions.push_back(std::move(transition)); }

Animator::Parameter* Animator::Find(std::string_view name) {
  for (Parameter& p : m_parameters)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
  for (const Parameter& p : m_parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// The checked lookup behind the setters and getters: null when the name is unknown or has another
// type, so a setter then does nothing and a getter returns 0 or false.
Animator::Parameter* Animator::Expect(std::string_view name, ParameterType type) const {
  auto* p = const_cast<Parameter*>(Find(name));
  if (p && p->type == type) return p;
  // Game code sets parameters every frame: one line per name is enough.
  for (const std::string& w : m_warned)
    if (w == name) return nullptr;
  // Remembered by name alone, so a later mismatch of another kind on the same name stays quiet
  // too.
  m_warned.emplace_back(name);
  const std::string& where = gameObject().name;
  if (!p) {
    Log::Warning("Animator on '" + where + "': no parameter '" + std::string(name) + "'");
  } else {
    Log::Warning("Animator on '" + where + "': parameter '" + std::string(name) + "' is a " +
                 ParameterTypeName(p->type) + ", not a " + ParameterTypeName(type));
  }
  return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = Expect(name, ParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Expect(name, ParameterType::Bool);
  return p && p->value != 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  // A float holds whole numbers exactly only up to 16777216; 16777217 would be stored as 16777216.
  if (Parameter* p = Expect(name, ParameterType::Int)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = Expect(name, ParameterType::Int);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = Expect(name, ParameterType::Float)) p->value = std::isfinite(value) ? value : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Expect(name, ParameterType::Float);
  return p ? p->value : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = Expect(name, ParameterType::Trigger)) p->value = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = Expect(name, ParameterType::Trigger)) p->value = 0.0f;
}

int Animator::StateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < m_states.size(); ++i)
    if (m_states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& Animator::currentState() const {
  return m_current >= 0 ? m_states[static_cast<std::size_t>(m_current)].name : kNoState;
}

void Animator::Play(std::string_view state) {
  int i = StateIndex(state);
  if (i < 0) {
    Log::Warning("Animator on '" + gameObject().name + "': no state '" + std::string(state) + "'");
    return;
  }
  Enter(i);
}

void Animator::Enter(int state) {
  // State and clock are set before the hook runs, so the hook sees the new state, and a Play()
  // inside it has the last word.
  m_current = state;
  m_stateTime = 0.0f;
  // The hook may add states: call a copy, not an element of the list.
  Action hook = m_states[static_cast<std::size_t>(state)].onEnter;
  hook();
}

void Animator::Start() {
  // A Play() made before Start keeps its state.
  if (m_current < 0 && !m_states.empty()) Enter(0);
}

// True when the exit time has passed and every condition holds. A negative exitTime means no wait,
// and an empty condition list adds no demand.
bool Animator::Holds(const Transition& t) const {
  if (t.exitTime >= 0.0f && m_stateTime < t.exitTime) return false;
  for (const Condition& c : t.conditions) {
    const Parameter* p = Find(c.parameter);
    // An unknown parameter blocks the transition without a warning, as Find is used here and not
    // Expect.
    if (!p) return false;
    switch (c.mode) {
      case Mode::If:
        if (p->value == 0.0f) return false;
        break;
      case Mode::IfNot:
        if (p->value != 0.0f) return false;
        break;
      case Mode::Greater:
        if (!(p->value > c.threshold)) return false;
        break;
      case Mode::Less:
        if (!(p->value < c.threshold)) return false;
        break;
      case Mode::Equals:
        // Both sides are rounded first, so 2.4 equals 2 while 2.5 rounds to 3.
        if (std::lround(p->value) != std::lround(c.threshold)) return false;
        break;
      case Mode::NotEqual:
        if (std::lround(p->value) == std::lround(c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::LateUpdate() {
  if (m_current < 0) return;
  // The clock counts scaled seconds, so at speed 2 an exitTime of 1 is reached after half a
  // second.
  m_stateTime += Time::DeltaTime() * speed;
  const std::string& from = m_states[static_cast<std::size_t>(m_current)].name;
  for (const Transition& t : m_transitions) {
    // An any-state transition is skipped when it leads to the current state, or it would restart
    // that state as long as it held. One that names the current state as its source may still
    // re-enter it.
    if (t.from != from && !(t.from == kAnyState && t.to != from)) continue;
    if (!Holds(t)) continue;
    const int to = StateIndex(t.to);
    // Skipped before triggers are cleared, so a transition to an unknown state uses up none.
    if (to < 0) continue;
    // Only the triggers of the transition taken are used up; others stay set for later frames.
    // Clearing comes before Enter, so a trigger the hook sets survives.
    for (const Condition& c : t.conditions)
      if (Parameter* p = Find(c.parameter); p && p->type == ParameterType::Trigger) p->value = 0.0f;
    Enter(to);
    // Leave at once: the hook may have changed the lists that `from` and the loop refer to.
    return;
  }
}

}  // namespace engine
