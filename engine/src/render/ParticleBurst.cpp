/*
 * Simulates bursts of particles on the CPU. Play() fills the front of a reused pool and sets the
 * live count; Update() ages, moves and fades those entries and swaps dead ones out, so the live
 * ones stay packed at the front. Awake() seeds the generator before it may call Play().
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>

#include "Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float kGravity = -9.81f;
constexpr int kMaxParticles = 4096;

detail::Registry<ParticleBurst>& Bursts() {
  static detail::Registry<ParticleBurst> registry;
  return registry;
}

}  // namespace

// Copies the settings only: the pool, live count, generator state and registry index belong to one
// instance.
ParticleBurst::ParticleBurst(const ParticleBurst& other)
    : Behaviour(other),
      count(other.count),
      shape(other.shape),
      startColor(other.startColor),
      endColor(other.endColor),
      speed(other.speed),
      speedJitter(other.speedJitter),
      spread(other.spread),
      lifetime(other.lifetime),
      size(other.size),
      gravity(other.gravity),
      playOnAwake(other.playOnAwake),
      seed(other.seed) {}

const std::vector<ParticleBurst*>& ParticleBurst::all() { return Bursts().items(); }

void ParticleBurst::Awake() {
  // Xorshift never leaves a zero state, which would make Next() return 0 forever.
  m_state = seed == 0 ? 1u : seed;
  if (playOnAwake) Play();
}

void ParticleBurst::OnEnable() { Bursts().Add(this, m_registryIndex); }

void ParticleBurst::OnDisable() {
  Bursts().Remove(m_registryIndex);
  m_alive = 0;
}

float ParticleBurst::Next() {
  // xorshift32: small, fast and independent of the game's generator.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(m_state >> 8) * (1.0f / 16777216.0f);
}

void ParticleBurst::Play() {
  int n = std::clamp(count, 0, kMaxParticles);
  if (static_cast<int>(m_particles.size()) < n) m_particles.resize(static_cast<std::size_t>(n));
  const Transform& t = transform();
  Vector3 origin = t.position();
  Vector3 up = t.up();
  float life = std::max(lifetime, 1e-3f);
  float cone = Mathf::Clamp01(spread);
  for (int i = 0; i < n; ++i) {
    // Uniform direction on the unit sphere, then pulled towards `up` as the spread narrows.
    float z = Next() * 2.0f - 1.0f;
    float a = Next() * 2.0f * Mathf::kPi;
    float r = Mathf::Sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 dir(r * Mathf::Cos(a), z, r * Mathf::Sin(a));
    dir = Vector3::LerpUnclamped(up, dir, cone).normalized();
    // At spread 0.5 a direction exactly opposite to `up` cancels out to zero length.
    if (dir.sqrMagnitude() == 0.0f) dir = up;
    Particle& p = m_particles[static_cast<std::size_t>(i)];
    p.position = origin;
    p.velocity = dir * (speed * (1.0f + speedJitter * Next()));
    p.age = 0.0f;
    p.lifetime = life * (0.75f + 0.25f * Next());
    p.size = size;
    p.color = startColor;
  }
  m_alive = n;
}

void ParticleBurst::Stop() { m_alive = 0; }

void ParticleBurst::Update() {
  if (m_alive == 0) return;
  float dt = Time::DeltaTime();
  Vector3 g(0, kGravity * gravity, 0);
  int i = 0;
  while (i < m_alive) {
    Particle& p = m_particles[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle takes the dead one's slot; `i` stays put so that the moved one is
      // still updated this frame.
      p = m_particles[static_cast<std::size_t>(--m_alive)];
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    float f = p.age / p.lifetime;
    p.color = Color::Lerp(startColor, endColor, f);
    p.size = size * (1.0f - 0.5f * f);
    ++i;
  }
}

}  // namespace engine
