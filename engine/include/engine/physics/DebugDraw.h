#pragma once

#include <span>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct DebugLine {
  Vector3 from;
  Vector3 to;
  Color color;
};

/// Lines for the renderer's overlay, recorded by game code and by the physics world. A line
/// lasts `duration` seconds of real time, or through the end of the frame it was drawn in when
/// the duration is 0. Does nothing when no engine runs.
class DebugDraw {
 public:
  static void Line(Vector3 from, Vector3 to, Color color = Color::White(), float duration = 0.0f);
  /// From `origin` along `direction` (its length is the ray's length).
  static void Ray(Vector3 origin, Vector3 direction, Color color = Color::White(), float duration = 0.0f);
  /// Three great circles.
  static void WireSphere(Vector3 center, float radius, Color color = Color::White(), float duration = 0.0f);
  /// `size` is the full extent along each of the box's axes.
  static void WireBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity(),
                      Color color = Color::White(), float duration = 0.0f);

  /// The lines to draw this frame; valid until the next Line call or the next frame.
  static std::span<const DebugLine> Lines();
  static void Clear();
};

}  // namespace engine
