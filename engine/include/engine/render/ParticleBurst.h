#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// A one-shot effect: `Play()` emits `count` small cubes or camera-facing quads from the
/// object's position with random directions, which fly, fall and fade over their lifetime.
/// Simulated in Update (scaled time), drawn by the renderer; headless it still simulates.
class ParticleBurst final : public Behaviour {
 public:
  enum class Shape : std::uint8_t { Cube, Quad };
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    Color color;
  };

  int count = 24;
  Shape shape = Shape::Cube;
  Color startColor = Color::White();
  /// Colour at the end of a particle's life (alpha fades with it).
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float speed = 4.0f;
  /// Random extra speed up to this fraction of `speed`.
  float speedJitter = 0.5f;
  /// 0 emits along the object's up axis only, 1 in every direction.
  float spread = 1.0f;
  float lifetime = 1.0f;
  float size = 0.2f;
  /// Multiplier of -9.81 on y.
  float gravity = 1.0f;
  bool playOnAwake = false;
  /// Seeds the burst's own generator so effects never disturb the game's random sequence.
  std::uint32_t seed = 1;

  ParticleBurst() = default;
  ParticleBurst(const ParticleBurst& other);

  /// Restarts the burst (live particles are replaced).
  void Play();
  void Stop();
  bool isPlaying() const { return m_alive > 0; }
  int aliveCount() const { return m_alive; }
  /// Live particles, world space; `color` already faded.
  const Particle* particles() const { return m_particles.data(); }

  static const std::vector<ParticleBurst*>& all();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Next();

  std::vector<Particle> m_particles;
  int m_alive = 0;
  std::uint32_t m_state = 1;
  std::int32_t m_registryIndex = -1;
};

}  // namespace engine
