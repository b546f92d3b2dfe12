/*
 * Pins down the conventions of the vector, quaternion and matrix code: the axis directions and
 * order of Euler angles, the results for degenerate input, and the agreement between a matrix and
 * the quaternion it is built from. Rotations are checked either by turning known vectors or by the
 * angle between two quaternions.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Compares each component within a tolerance, because float trigonometry leaves tiny remainders
// where the exact answer is 0, as for the cosine of 90 degrees.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerConventionTurnsForwardTowardsRight) {
  struct Row {
    Vector3 euler;
    Vector3 forwardBecomes;
  };
  const Row rows[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw right: clockwise seen from above
      {{0, -90, 0}, {-1, 0, 0}},  // yaw left
      {{90, 0, 0}, {0, -1, 0}},   // positive pitch lowers the nose
      {{0, 0, 90}, {0, 0, 1}},    // roll leaves forward alone
      {{0, 180, 0}, {0, 0, -1}},
  };
  for (const Row& r : rows) ExpectNear(Quaternion::Euler(r.euler) * Vector3::Forward(), r.forwardBecomes);
  // z first, then x, then y: roll then pitch then yaw.
  Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
  // Compared by the angle between them, because q and -q are the same rotation yet differ
  // component by component.
  EXPECT_NEAR(Quaternion::Angle(composed, Quaternion::Euler(20, 30, 10)), 0.0f, 1e-3f);
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), {0, 1, 0});
}

TEST(Math, EulerAnglesRoundTrip) {
  const Vector3 rows[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 0, 0}, {0, 0, 0}};
  for (Vector3 e : rows) {
    Quaternion q = Quaternion::Euler(e);
    // The rotation must survive, not the three numbers, since several triples describe one
    // rotation: (10, 20, 30) equals (170, 200, 210).
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(q.eulerAngles()), q), 0.0f, 0.05f) << e.x << " " << e.y << " " << e.z;
    Vector3 back = q.eulerAngles();
    EXPECT_GE(back.x, 0.0f);
    EXPECT_LT(back.y, 360.0f);
  }
}

TEST(Math, LookRotationSlerpAngleNormalize) {
  Quaternion q = Quaternion::LookRotation({1, 0, 0}, Vector3::Up());
  ExpectNear(q * Vector3::Forward(), {1, 0, 0});
  ExpectNear(q * Vector3::Up(), {0, 1, 0});
  // Parallel up still gives a valid rotation.
  ExpectNear(Quaternion::LookRotation({0, 1, 0}, Vector3::Up()) * Vector3::Forward(), {0, 1, 0});
  // A zero direction points nowhere, so the result falls back to no rotation.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());

  Quaternion a = Quaternion::Identity();
  Quaternion b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0.0f, 1e-2f);  // clamped

  EXPECT_EQ(Vector3::Normalize({0.000005f, 0, 0}), Vector3::Zero());
  // The cutoff itself still counts as zero: a length of 0.00001 is not scaled up to a unit vector.
  EXPECT_EQ(Vector3::Normalize({0.00001f, 0, 0}), Vector3::Zero());
  ExpectNear(Vector3::Normalize({0, 3, 4}), {0, 0.6f, 0.8f});
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
}

TEST(Math, MatrixMatchesQuaternionAndInverts) {
  Quaternion q = Quaternion::Euler(10, 70, -20);
  auto m = engine::Matrix4x4::TRS({1, 2, 3}, q, {2, 2, 2});
  Vector3 p{0.5f, -1, 2};
  // Scale applies first, then rotation, then translation: (0.5, -1, 2) doubles to (1, -2, 4), is
  // turned by q and then moved by (1, 2, 3).
  ExpectNear(m.MultiplyPoint3x4(p), q * (p * 2.0f) + Vector3(1, 2, 3));
  ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
}

}  // namespace
