#pragma once

namespace engine {

/// A part of the engine that takes part in the frame (physics, rendering, audio).
/// Subsystems are created on first use and destroyed after every game object.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Right after input is polled, before any Start or Update (UI pointer events).
  virtual void AfterInput() {}
  /// After FixedUpdate of the components, once per fixed step.
  virtual void FixedStep(float /*dt*/) {}
  /// After LateUpdate.
  virtual void Render() {}
  /// Before the objects of the active scene are destroyed by a scene load.
  virtual void BeforeSceneUnload() {}
};

}  // namespace engine
