#pragma once

#include "engine/math/Quaternion.h"

namespace engine {

/// Column-major 4x4 matrix, m[column][row], acting on column vectors.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
  /// Left-handed perspective to OpenGL clip space (camera looks along +z).
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
  Matrix4x4 Inverse() const;
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  /// Row-major view for debugging and tests: At(row, col).
  float At(int row, int col) const { return m[col][row]; }
};

}  // namespace engine
