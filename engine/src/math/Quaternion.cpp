/*
 * Creates, blends and measures rotations held as unit quaternions, taking and returning angles in
 * degrees while working in radians. The builders reduce their input to an axis and half angle or
 * to an orthonormal basis. The blending methods treat q and -q as the same rotation and take the
 * shorter way round.
 */
#include "engine/math/Quaternion.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = Vector3::Normalize(axis);
  if (n.sqrMagnitude() == 0.0f) return Identity();
  float half = degrees * Mathf::kDeg2Rad * 0.5f;
  float s = Mathf::Sin(half);
  return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

// The rightmost factor acts first: z, then x, then y. eulerAngles decomposes in this same order,
// so the two must change together.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
}

namespace {

// Rotation from an orthonormal basis given as the images of +x, +y, +z.
Quaternion FromBasis(Vector3 c0, Vector3 c1, Vector3 c2) {
  float m00 = c0.x, m11 = c1.y, m22 = c2.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes s as four times one component and divides by it, choosing a component that
  // is not close to zero. The identity basis has trace 3, so s = 4 and w = 1; a half turn about x
  // has trace -1, takes the next branch and gets x = 1.
  if (trace > 0.0f) {
    float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
    q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
  } else if (m11 > m22) {
    float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
  } else {
    float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = Vector3::Normalize(forward);
  if (f.sqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Normalize(Vector3::Cross(up, f));
  if (r.sqrMagnitude() == 0.0f) {
    // `up` is parallel to `forward`: any perpendicular axis will do.
    Vector3 alt = Mathf::Abs(f.x) < 0.9f ? Vector3::Right() : Vector3::Forward();
    // The double cross product is alt with its part along f removed. Looking along (0, 1, 0) with
    // the same up gives r = (1, 0, 0) and u = (0, 0, -1).
    r = Vector3::Normalize(Vector3::Cross(Vector3::Cross(f, alt), f));
  }
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = Vector3::Normalize(from);
  Vector3 b = Vector3::Normalize(to);
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  // Opposite vectors have a zero cross product and 1 + d near zero, so the formula below cannot
  // supply an axis; a half turn about a perpendicular one is used.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and d is cos of the full angle, so normalising (c, 1 + d)
  // gives the half-angle form without trigonometry. At 90 degrees both parts have length 1, giving
  // 0.707 each.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float m = Mathf::Sqrt(Dot(q, q));
  if (m < Mathf::kEpsilon) return Identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // Negating b keeps its rotation but avoids going the long way round.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Here sin(theta) is close to zero and the division below would lose precision; for rotations
  // under about 3.6 degrees apart, a normalised straight blend is close enough.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return Normalize(r);
  }
  float theta = Mathf::Acos(d);
  float s = Mathf::Sin(theta);
  float wa = Mathf::Sin((1.0f - t) * theta) / s;
  float wb = Mathf::Sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // Differences below about 0.16 degrees count as zero, which makes RotateTowards finish exactly
  // on its target.
  return d > 1.0f - 1e-6f ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::kRad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turning 30 of 90 degrees gives t = 1/3. The cap prevents overshoot, while a negative
  // maxDegrees turns away from the target.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix entries needed for the z-x-y decomposition.
  float m01 = 2.0f * (x * y - w * z);
  float m02 = 2.0f * (x * z + w * y);
  float m10 = 2.0f * (x * y + w * z);
  float m11 = 1.0f - 2.0f * (x * x + z * z);
  float m12 = 2.0f * (y * z - w * x);
  float m20 = 2.0f * (x * z - w * y);
  float m22 = 1.0f - 2.0f * (x * x + y * y);
  float m00 = 1.0f - 2.0f * (y * y + z * z);
  (void)m01;
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = Mathf::Asin(sx);
  float ey, ez;
  // Within about a quarter degree of straight up or down, y and z turn about the same line and the
  // usual entries vanish, so the whole turn goes to y and z is 0.
  if (Mathf::Abs(sx) < 0.99999f) {
    ey = Mathf::Atan2(m02, m22);
    ez = Mathf::Atan2(m10, m11);
  } else {
    ey = Mathf::Atan2(-m20, m00);
    ez = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::kRad2Deg;
    d = Mathf::Repeat(d, 360.0f);
    // Rounding can lift a tiny negative angle to exactly 360, which is folded to 0.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
