#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace engine {

/// A small state machine driven by named parameters, like the platform's animation controller:
/// states with hooks that run on entry, and transitions that fire when their conditions hold.
/// Transitions are checked once a frame after Update (in LateUpdate), in the order added, and
/// at most one fires per frame. The first state added is the default one, entered on Start.
class Animator final : public Behaviour {
 public:
  enum class ParameterType : std::uint8_t { Float, Int, Bool, Trigger };

  enum class Mode : std::uint8_t {
    If,        // bool or trigger set
    IfNot,     // bool clear
    Greater,   // number above the threshold
    Less,      // number below the threshold
    Equals,    // int equal to the threshold
    NotEqual,  // int different
  };

  struct Condition {
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0.0f;
  };

  struct Transition {
    /// A state name, or "Any" for every state but the destination.
    std::string from;
    std::string to;
    /// All must hold. Triggers among them are consumed when the transition fires.
    std::vector<Condition> conditions;
    /// Seconds (scaled) the source state must have run first; negative: no wait.
    float exitTime = -1.0f;
  };

  static constexpr const char* kAnyState = "Any";

  void AddParameter(std::string name, ParameterType type, float defaultValue = 0.0f);
  /// The first state added becomes the default. `onEnter` runs each time the state is entered.
  void AddState(std::string name, Action onEnter = {});
  void AddTransition(Transition transition);

  // Unknown names and wrong types log a warning once per name and change nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }

  /// Enters a state at once, running its hook; an unknown name logs a warning.
  void Play(std::string_view state);
  /// Empty before the first state is entered.
  const std::string& currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }
  /// Scaled seconds in the current state, times `speed`.
  float stateTime() const { return m_stateTime; }

  /// Multiplies the time states run for (0 freezes exit times).
  float speed = 1.0f;

  void Start() override;
  void LateUpdate() override;

 private:
  struct Parameter {
    std::string name;
    ParameterType type;
    float value;
  };
  struct State {
    std::string name;
    Action onEnter;
  };

  Parameter* Find(std::string_view name);
  const Parameter* Find(std::string_view name) const;
  Parameter* Expect(std::string_view name, ParameterType type) const;
  int StateIndex(std::string_view name) const;
  bool Holds(const Transition& t) const;
  void Enter(int state);

  std::vector<Parameter> m_parameters;
  std::vector<State> m_states;
  std::vector<Transition> m_transitions;
  mutable std::vector<std::string> m_warned;
  int m_current = -1;
  float m_stateTime = 0.0f;
};

}  // namespace engine
