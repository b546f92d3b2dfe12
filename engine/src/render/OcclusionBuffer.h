#pragma once

#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine::detail {

/// A coarse depth image of a few large solid boxes, drawn on the CPU, that tells which other
/// objects lie wholly behind them. Every answer errs towards "visible": a texel holds a box only
/// where the box covers all of it, at the farthest depth the box has there, so an object it calls
/// hidden would not have put a single pixel on screen.
class OcclusionBuffer {
 public:
  /// A place on the buffer, in texels from its lower left corner.
  struct Point {
    float x, y;
  };

  /// Clears to empty for a perspective view from `camera` (world position) of the given aspect
  /// (width over height).
  void Begin(const Matrix4x4& viewProjection, Vector3 camera, float aspect);
  /// Adds the unit box (-0.5..0.5 on each axis) placed by `model` as an occluder.
  void AddBox(const Matrix4x4& model);
  /// False when every point of the box from `lo` to `hi` placed by `model` is behind occluders.
  bool BoxVisible(const Matrix4x4& model, Vector3 lo, Vector3 hi) const;

  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  // Nearness over the screen on one face's plane: g0 + gx x + gy y.
  struct Plane {
    float gx, gy, g0;
  };
  // Where a clip-space point with inverse distance `inv` (1 / w) falls on the buffer.
  Point ToTexels(float clipX, float clipY, float inv) const {
    return {(clipX * inv * 0.5f + 0.5f) * static_cast<float>(m_width),
            (clipY * inv * 0.5f + 0.5f) * static_cast<float>(m_height)};
  }
  // Fills the texels wholly inside the convex outline (anticlockwise) at the least of the
  // planes' nearness over each.
  void Fill(const Point* outline, int corners, const Plane* planes, int planeCount);

  Matrix4x4 m_viewProjection;
  Vector3 m_camera;
  int m_width = 0, m_height = 0;
  // Per texel the nearest occluder's inverse distance (1 / clip w) at its farthest; 0 is empty.
  std::vector<float> m_nearness;
  bool m_any = false;
};

}  // namespace engine::detail
