/*
 * Shows the riding groups and keeps the bike still during stops. Hold and Release share a counter,
 * and FixedUpdate zeroes the velocities for as long as it is above zero.
 */
#include "gameplay/PassangerOnBike.h"

#include "engine/core/Log.h"
#include "gameplay/BikeCheckPointsManager.h"

namespace Vesk {

void PassangerOnBike::Awake() {
  // The first live holder keeps the registration; a later one takes it only when the reference is
  // empty.
  if (!instance) instance = this;
}

void PassangerOnBike::Start() {
  HoverBikeControls = GetComponentInParent<HoverCarControl>(true);
  HelicopterControls = GetComponentInParent<HelicopterController>(true);
}

void PassangerOnBike::FindControls() {
  if (!HoverBikeControls) HoverBikeControls = GetComponentInParent<HoverCarControl>(true);
  if (!HelicopterControls) HelicopterControls = GetComponentInParent<HelicopterController>(true);
}

void PassangerOnBike::InSidePassangers(bool status) {
  engine::Log::Info(status ? "InSidePassangers FUCTION CALLED True" : "InSidePassangers FUCTION CALLED False");
  const BikeCheckPointsManager* manager = BikeCheckPointsManager::instance.get();
  // Without a manager the second group is used, as if the toggle were false.
  if (manager && manager->TooglePassangers) {
    engine::Log::Info("*************Passanger 1");
    if (auto* group = Passangers.get()) group->SetActive(status);
  } else {
    engine::Log::Info("*************Passanger 2");
    if (auto* group = Passangers2.get()) group->SetActive(status);
  }
}

engine::Rigidbody* PassangerOnBike::Body() const { return GetComponentInParent<engine::Rigidbody>(true); }

void PassangerOnBike::Hold() {
  engine::Rigidbody* body = Body();
  // Only the first of nested holds records the gravity setting; a second would read the false set
  // by the first, and Release would then leave gravity off.
  if (m_holds++ == 0 && body) {
    m_hadGravity = body->useGravity();
    body->SetUseGravity(false);
  }
  if (body) {
    body->SetVelocity(engine::Vector3::Zero());
    body->SetAngularVelocity(engine::Vector3::Zero());
  }
}

void PassangerOnBike::Release() {
  // A surplus release is ignored, so the count never goes negative.
  if (m_holds == 0) return;
  if (--m_holds == 0)
    if (engine::Rigidbody* body = Body()) body->SetUseGravity(m_hadGravity);
}

void PassangerOnBike::FixedUpdate() {
  if (m_holds == 0) return;
  if (engine::Rigidbody* body = Body()) {
    body->SetVelocity(engine::Vector3::Zero());
    body->SetAngularVelocity(engine::Vector3::Zero());
  }
}

}  // namespace Vesk
