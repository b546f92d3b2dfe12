/*
 * Records debug lines with an expiry time so that they can be read back while they last. Rays,
 * spheres and boxes are broken down into single lines, which go into a store belonging to the
 * current engine; without an engine the drawing calls do nothing. The store keeps lines and expiry
 * times in two parallel vectors, so index i must mean the same line in both whenever one of them
 * changes.
 */
#include "engine/physics/DebugDraw.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxLines = 1u << 16;
constexpr int kCircleSegments = 24;

/// The recorded lines of one engine, pruned right after input each frame.
class DebugLineStore final : public Subsystem {
 public:
  DebugLineStore() {
    lines.reserve(1024);
    expiry.reserve(1024);
  }

  // Compacts in place: kept never passes i, so the live lines slide down in order without a second
  // buffer. An expiry equal to now counts as over.
  void AfterInput() override {
    const double now = Engine::Current().time().realtimeSinceStartup;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (expiry[i] <= now) continue;
      lines[kept] = lines[i];
      expiry[kept] = expiry[i];
      ++kept;
    }
    lines.resize(kept);
    expiry.resize(kept);
  }

  void Add(Vector3 from, Vector3 to, Color color, float duration) {
    if (lines.size() >= kMaxLines) {
      if (!warned) Log::Warning("DebugDraw: more than 65536 lines at once; further lines are dropped");
      // Stays set for the store's life, so a flood of lines logs once.
      warned = true;
      return;
    }
    lines.push_back(DebugLine{from, to, color});
    const double now = Engine::Current().time().realtimeSinceStartup;
    // Zero, negative, NaN and infinite durations all expire at now, so such a line goes at the
    // next prune.
    expiry.push_back(now + (std::isfinite(duration) && duration > 0.0f ? duration : 0.0));
  }

  std::vector<DebugLine> lines;
  std::vector<double> expiry;
  bool warned = false;
};

DebugLineStore* Store() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->GetSubsystem<DebugLineStore>() : nullptr;
}

// Expects u and v to be perpendicular unit vectors in the circle's plane. Each of the 24 steps
// turns 15 degrees, and the last, at a full turn, closes the loop.
void Circle(DebugLineStore& store, Vector3 center, Vector3 u, Vector3 v, float radius, Color color,
            float duration) {
  constexpr float kStep = 6.28318530718f / kCircleSegments;
  Vector3 previous = center + u * radius;
  for (int i = 1; i <= kCircleSegments; ++i) {
    const float a = kStep * static_cast<float>(i);
    const Vector3 next = center + (u * std::cos(a) + v * std::sin(a)) * radius;
    store.Add(previous, next, color, duration);
    previous = next;
  }
}

}  // namespace

void DebugDraw::Line(Vector3 from, Vector3 to, Color color, float duration) {
  if (DebugLineStore* store = Store()) store->Add(from, to, color, duration);
}

void DebugDraw::Ray(Vector3 origin, Vector3 direction, Color color, float duration) {
  Line(origin, origin + direction, color, duration);
}

void DebugDraw::WireSphere(Vector3 center, float radius, Color color, float duration) {
  DebugLineStore* store = Store();
  if (!store) return;
  Circle(*store, center, Vector3::Right(), Vector3::Up(), radius, color, duration);
  Circle(*store, center, Vector3::Up(), Vector3::Forward(), radius, color, duration);
  Circle(*store, center, Vector3::Forward(), Vector3::Right(), radius, color, duration);
}

void DebugDraw::WireBox(Vector3 center, Vector3 size, Quaternion rotation, Color color, float duration) {
  DebugLineStore* store = Store();
  if (!store) return;
  const Vector3 h = size * 0.5f;
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the sign on x, y and z: corner 5 (binary 101) is +x, -y, +z.
    const Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    corner[i] = center + rotation * local;
  }
  // Corners differ by one bit along each edge.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) store->Add(corner[i], corner[i | bit], color, duration);
}

// The span points into the store's vector, so a later Add, prune or Clear can invalidate it.
std::span<const DebugLine> DebugDraw::Lines() {
  Engine* engine = Engine::CurrentOrNull();
  DebugLineStore* store = engine ? engine->FindSubsystem<DebugLineStore>() : nullptr;
  if (!store) return {};
  return {store->lines.data(), store->lines.size()};
}

void DebugDraw::Clear() {
  Engine* engine = Engine::CurrentOrNull();
  if (DebugLineStore* store = engine ? engine->FindSubsystem<DebugLineStore>() : nullptr) {
    store->lines.clear();
    store->expiry.clear();
  }
}

}  // namespace engine
