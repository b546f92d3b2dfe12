/*
 * Provides the three-component vector that transforms, quaternions and matrices use for points,
 * directions, scales and Euler angles. Values are passed and returned by copy, and only the
 * compound operators modify their object. Functions that divide by a length first check for a tiny
 * or zero one and return a defined result, whereas operator/ leaves that check to its caller.
 * Lengths and angles rest on Mathf, so those functions are not constexpr.
 */
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

/// Left-handed: +x right, +y up, +z forward.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Leaves z at its default of 0, as does the conversion from Vector2 below, which is explicit so
  // that a 2D value never becomes a 3D one unnoticed.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // There is no range check: any index other than 0 or 1 reads z.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr explicit operator Vector2() const { return {x, y}; }

  float magnitude() const { return Mathf::Sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector, or zero for lengths of 0.00001 or less.
  Vector3 normalized() const { return Normalize(*this); }

  static Vector3 Normalize(Vector3 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v / m : Zero();
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping the arguments flips the sign. Cross(Right(), Up()) is (0, 0, 1),
  // which is Forward().
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  /// Fraction clamped to 0..1.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The zero test matters when `maxDelta` is negative: the first test then fails even at the
    // target, and the division below would be by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    // From (0, 0, 0) towards (3, 0, 4) with maxDelta = 2 the distance is 5, giving (1.2, 0, 1.6).
    return current + d / m * maxDelta;
  }
  /// Unsigned angle in degrees, 0..180.
  static float Angle(Vector3 from, Vector3 to) {
    float denom = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1 or -1, where Acos returns NaN;
    // the clamp prevents that.
    return Mathf::Acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::kRad2Deg;
  }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    // kEpsilon is the smallest positive float, so this catches only a squared length of exactly 0,
    // including one that underflowed.
    if (sq < Mathf::kEpsilon) return Zero();
    // Dividing by the squared length means `onNormal` need not be a unit vector: (2, 3, 0) onto
    // (0, 2, 0) scales it by 6 / 4 and gives (0, 3, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // With a zero normal the projection is zero, so `v` comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    // Comparing squares spares the square root for vectors already short enough. (3, 4, 0) limited
    // to 2 has 25 > 4 and becomes (1.2, 1.6, 0).
    return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  // Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 4) give (1,
  // 3, 0). With Max it yields the corners of a box around both points.
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
