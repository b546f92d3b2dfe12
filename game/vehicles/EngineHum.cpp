/*
 * Synthesises one short motor loop in code and bends its pitch and volume to how hard the vehicle
 * is working. AddEngineHum puts the looping source and the component on the vehicle and links them
 * to its body and flight model. From then on Update turns speed and engine force into one smoothed
 * drive value that sets both pitch and volume.
 */
#include "game/vehicles/EngineHum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/HelicopterController.h"

namespace Vesk {

std::shared_ptr<engine::AudioClip> EngineHum::Clip() {
  static const std::shared_ptr<engine::AudioClip> clip = [] {
    // Whole periods of 55 Hz and its harmonics fill exactly one second, so the loop has no seam.
    constexpr int kRate = engine::AudioClip::kSampleRate;
    constexpr float kTwoPi = 6.2831853f;
    std::vector<float> samples(static_cast<std::size_t>(kRate));
    for (int i = 0; i < kRate; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(kRate);
      const float base = std::sin(kTwoPi * 55.0f * t);
      const float second = 0.5f * std::sin(kTwoPi * 110.0f * t + 0.6f);
      // The 9 Hz wobble moves this partial between 0.2 and 1.0 of its strength, and being a whole
      // number it also closes after one second.
      const float rough = 0.22f * std::sin(kTwoPi * 165.0f * t) * (0.6f + 0.4f * std::sin(kTwoPi * 9.0f * t));
      // The sum cannot exceed 0.22 * (1 + 0.5 + 0.22), about 0.38.
      samples[static_cast<std::size_t>(i)] = 0.22f * (base + second + rough);
    }
    return std::make_shared<engine::AudioClip>("EngineHum", std::move(samples));
  }();
  return clip;
}

void EngineHum::Update() {
  engine::AudioSource* s = source.get();
  if (s == nullptr) return;
  float target = 0.0f;
  if (const engine::Rigidbody* b = body.get()) target = std::min(b->velocity().magnitude() / topSpeed, 1.0f);
  // The larger demand wins, so a slow climb still sounds like work. A disabled flight model is
  // ignored.
  if (const HelicopterController* f = flight.get(); f != nullptr && f->enabled())
    target = std::max(target, std::clamp(f->EngineForce() / topEngineForce, 0.0f, 1.0f));
  // Motors spin up and down over a fraction of a second, not from one frame to the next.
  const float rate = 1.0f - std::exp(-6.0f * engine::Time::DeltaTime());
  // The exponential makes the smoothing independent of frame rate: at 60 frames a second each step
  // closes about 9.5% of the gap, and a zero delta leaves the drive as it is.
  m_drive += (target - m_drive) * rate;
  s->pitch = 0.8f + 1.1f * m_drive;
  s->volume = 0.25f + 0.45f * m_drive;
}

EngineHum& AddEngineHum(engine::GameObject& vehicle) {
  auto& source = vehicle.AddComponent<engine::AudioSource>(EngineHum::Clip());
  source.loop = true;
  auto& hum = vehicle.AddComponent<EngineHum>();
  hum.source = &source;
  // Looked up once, so both components must be on the vehicle before this call. Update skips
  // whichever is absent.
  hum.body = vehicle.GetComponent<engine::Rigidbody>();
  hum.flight = vehicle.GetComponent<HelicopterController>();
  return hum;
}

}  // namespace Vesk
