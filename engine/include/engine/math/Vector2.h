/*
 * Holds a pair of floats with component-wise arithmetic, for uses such as pointer pixels and
 * rectangle corners. Operators return new values, except the compound ones, which change their
 * left side. Plain arithmetic is constexpr, while whatever needs a length or a clamped fraction
 * goes through Mathf and runs only at run time.
 */
#pragma once

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Down() { return {0, -1}; }
  static constexpr Vector2 Left() { return {-1, 0}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, with no tolerance, so results of different calculations may
  // differ by rounding.
  constexpr bool operator==(const Vector2&) const = default;

  float magnitude() const { return Mathf::Sqrt(x * x + y * y); }
  // Needs no square root, so it suits comparing lengths, provided the other side is squared too.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  /// Unit vector, or zero for lengths of 0.00001 or less.
  Vector2 normalized() const {
    float m = magnitude();
    // The threshold avoids dividing by zero or by a length too small to give a dependable
    // direction.
    return m > 1e-5f ? *this / m : Zero();
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Fractions outside 0..1 stop at an end point: t = 1.5 returns the value for t = 1.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
