#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Vesk {

/// How one passenger looks; `PassengerLook::ForSeed` gives a varied crowd that is the same on
/// every run.
struct PassengerLook {
  engine::Color shirt = engine::Color::White();
  engine::Color trousers = engine::Color::Black();
  engine::Color skin = engine::Color::White();
  engine::Color hair = engine::Color::Black();
  /// Metres, feet to the top of the head.
  float height = 1.75f;

  static PassengerLook ForSeed(std::uint32_t seed);
};

/// Brings a figure to life: an idle sway while waiting, and when its animator's "TaxiBikeReached"
/// turns true it turns towards the vehicle tagged "Player" and waves. Seated riders only sway.
class PassengerMotion final : public engine::Behaviour {
 public:
  /// The arm that waves and the torso that sways; set by the builder.
  engine::Ref<engine::Transform> torso;
  engine::Ref<engine::Transform> waveArm;
  /// A different phase per figure so a group never sways in step.
  float phase = 0.0f;
  bool seated = false;

  static constexpr const char* kReachedParameter = "TaxiBikeReached";

  void Start() override;
  void Update() override;

  bool waving() const { return m_waving; }

 private:
  void BeginWave();

  engine::Animator* m_animator = nullptr;
  engine::Ref<engine::Transform> m_bike;
  bool m_waving = false;
  float m_time = 0.0f;
};

/// A waiting passenger standing at `position` facing `yawDegrees`, with an animator that has the
/// bool parameter "TaxiBikeReached" and the states "Idle" and "Wave".
engine::GameObject& BuildWaitingPassenger(const PassengerLook& look, engine::Vector3 position, float yawDegrees,
                                          engine::Transform* parent = nullptr);

/// A passenger sitting on a vehicle: `localPosition` is the seat under `parent`.
engine::GameObject& BuildSeatedPassenger(const PassengerLook& look, engine::Transform& parent,
                                         engine::Vector3 localPosition);

}  // namespace Vesk
