#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "physics/Finite.h"

// Both sides use the same handedness-free formulas, so values convert component by component.
namespace engine::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform MakeTransform(Vector3 position, Quaternion rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::detail
