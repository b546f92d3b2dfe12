#include "physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::detail {

namespace {

// Below this a direction component counts as parallel to the slab or axis.
constexpr float kParallel = 1e-12f;

}  // namespace

bool RayBox(const btVector3& origin, const btVector3& direction, float maxDistance, const btVector3& half,
            RayEntry& out) {
  float enter = -BT_LARGE_FLOAT;
  float exit = BT_LARGE_FLOAT;
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = origin[axis];
    const float d = direction[axis];
    const float h = half[axis];
    if (std::fabs(d) < kParallel) {
      if (o < -h || o > h) return false;
      continue;
    }
    const float inverse = 1.0f / d;
    float t0 = (-h - o) * inverse;
    float t1 = (h - o) * inverse;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      enterAxis = axis;
    }
    if (t1 < exit) exit = t1;
    if (enter > exit) return false;
  }
  // Starting inside (or leaving from the surface) is no entry.
  if (enterAxis < 0 || enter < 0.0f || exit <= enter || enter > maxDistance) return false;
  out.distance = enter;
  out.normal.setZero();
  out.normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool RaySphere(const btVector3& origin, const btVector3& direction, float maxDistance, float radius,
               RayEntry& out) {
  const float r2 = radius * radius;
  if (origin.length2() < r2) return false;
  // From the point of closest approach: exact for rays that start far away, too.
  const float closest = -origin.dot(direction);
  if (closest < 0.0f) return false;
  const btVector3 nearest = origin + direction * closest;
  const float h2 = r2 - nearest.length2();
  if (h2 < 0.0f) return false;
  const float t = std::max(closest - std::sqrt(h2), 0.0f);
  if (t > maxDistance) return false;
  out.distance = t;
  out.normal = (origin + direction * t) / radius;
  out.normal.normalize();
  return true;
}

bool RayCapsule(const btVector3& origin, const btVector3& direction, float maxDistance, int axis,
                float halfHeight, float radius, RayEntry& out) {
  // Inside when the start lies within `radius` of the segment.
  btVector3 onAxis(0, 0, 0);
  onAxis[axis] = std::fmax(-halfHeight, std::fmin(halfHeight, origin[axis]));
  if ((origin - onAxis).length2() < radius * radius) return false;

  bool found = false;
  RayEntry best;
  best.distance = maxDistance;
  // The side: an infinite cylinder, kept where it lies between the caps.
  btVector3 o = origin;
  btVector3 d = direction;
  o[axis] = 0.0f;
  d[axis] = 0.0f;
  const float a = d.length2();
  if (a > kParallel) {
    const float b = o.dot(d);
    const float c = o.length2() - radius * radius;
    const float discriminant = b * b - a * c;
    if (discriminant >= 0.0f) {
      const float t = (-b - std::sqrt(discriminant)) / a;
      const float along = origin[axis] + direction[axis] * t;
      if (t >= 0.0f && t <= best.distance && along >= -halfHeight && along <= halfHeight) {
        best.distance = t;
        best.normal = (o + d * t) / radius;
        found = true;
      }
    }
  }
  // The caps: the nearer entry of either end sphere. A sphere's hit inside the side lies behind
  // the side's own entry, so the smallest distance is the capsule's.
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 centre(0, 0, 0);
    centre[axis] = end;
    RayEntry cap;
    if (RaySphere(origin - centre, direction, best.distance, radius, cap) && (!found || cap.distance < best.distance)) {
      best = cap;
      found = true;
    }
  }
  if (!found) return false;
  best.normal.normalize();
  out = best;
  return true;
}

bool RayPlane(const btVector3& origin, const btVector3& direction, float maxDistance, const btVector3& normal,
              float constant, RayEntry& out) {
  const float height = normal.dot(origin) - constant;
  const float closing = normal.dot(direction);
  // Either side: a ray from below meets the plane's underside, as Bullet's own test has it.
  if (std::fabs(closing) < kParallel) return false;
  const float t = -height / closing;
  if (t < 0.0f || t > maxDistance || (height == 0.0f && closing > 0.0f)) return false;
  out.distance = t;
  out.normal = closing < 0.0f ? normal : -normal;
  return true;
}

bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& origin,
               const btVector3& direction, float maxDistance, bool& handled, RayEntry& out) {
  handled = true;
  const btMatrix3x3& basis = pose.getBasis();
  // Into the shape's frame: a rotation and a shift, so distances stay metres.
  const btVector3 localOrigin = (origin - pose.getOrigin()) * basis;
  const btVector3 localDirection = direction * basis;
  RayEntry local;
  bool hit = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      hit = RayBox(localOrigin, localDirection, maxDistance,
                   static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), local);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = RaySphere(localOrigin, localDirection, maxDistance,
                      static_cast<const btSphereShape&>(shape).getRadius(), local);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      hit = RayCapsule(localOrigin, localDirection, maxDistance, capsule.getUpAxis(), capsule.getHalfHeight(),
                       capsule.getRadius(), local);
      break;
    }
    case STATIC_PLANE_PROXYTYPE: {
      const auto& plane = static_cast<const btStaticPlaneShape&>(shape);
      hit = RayPlane(localOrigin, localDirection, maxDistance, plane.getPlaneNormal(), plane.getPlaneConstant(),
                     local);
      break;
    }
    default: handled = false; return false;
  }
  if (!hit) return false;
  out.distance = local.distance;
  out.normal = basis * local.normal;
  return true;
}

}  // namespace engine::detail
