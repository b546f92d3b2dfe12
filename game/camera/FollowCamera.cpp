#include "game/camera/FollowCamera.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Vesk {

engine::Vector3 FollowCamera::WantedPosition(const engine::Transform& t) const {
  engine::Vector3 flat = t.forward();
  flat.y = 0.0f;
  // Pointing straight up or down the bike has no heading: keep looking from behind world +z.
  flat = flat.sqrMagnitude() > 1e-4f ? flat.normalized() : engine::Vector3::Forward();
  return t.position() - flat * distance + engine::Vector3::Up() * height;
}

void FollowCamera::SnapToTarget() {
  engine::Transform* t = target.get();
  if (!t) return;
  transform().SetPosition(WantedPosition(*t));
  transform().LookAt(t->position() + engine::Vector3::Up() * lookHeight);
}

void FollowCamera::LateUpdate() {
  engine::Transform* t = target.get();
  if (!t) return;
  float dt = engine::Time::DeltaTime();
  float moveFraction = 1.0f - engine::Mathf::Exp(-positionDamping * dt);
  float turnFraction = 1.0f - engine::Mathf::Exp(-rotationDamping * dt);
  transform().SetPosition(engine::Vector3::Lerp(transform().position(), WantedPosition(*t), moveFraction));
  engine::Vector3 look = t->position() + engine::Vector3::Up() * lookHeight - transform().position();
  // Blend the view direction, not the rotation: a slerp between two level rotations can roll.
  engine::Vector3 dir = engine::Vector3::Lerp(transform().forward(), look.normalized(), turnFraction);
  if (dir.sqrMagnitude() > 1e-8f) transform().SetRotation(engine::Quaternion::LookRotation(dir, engine::Vector3::Up()));
}

}  // namespace Vesk
