#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace Vesk {

class HelicopterController;

/// The vehicle's motor: a looped hum whose pitch and loudness rise with speed and, in flight,
/// with the engine force. Its source is an ordinary one, so the sound setting mutes it.
class EngineHum final : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> source;
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<HelicopterController> flight;

  /// Speed (m/s) and engine force at which the hum reaches its top pitch.
  float topSpeed = 22.0f;
  float topEngineForce = 40.0f;

  void Update() override;

  /// A seamless loop of a low, slightly rough motor note; one shared clip.
  static std::shared_ptr<engine::AudioClip> Clip();

 private:
  float m_drive = 0.0f;
};

/// Adds a playing, looped hum to `vehicle` (its rigid body and flight model found on it).
EngineHum& AddEngineHum(engine::GameObject& vehicle);

}  // namespace Vesk
