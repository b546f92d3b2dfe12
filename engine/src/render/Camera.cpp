/*
 * Keeps a list of the enabled cameras and converts points between world space, the viewport (0 to
 * 1 across the screen) and pixels. The pixel versions only scale by the screen size and hand over
 * to the viewport pair. That pair repeats the projection arithmetic instead of using
 * projectionMatrix, so a changed clamp must be changed in all three.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

constexpr const char* kMainCameraTag = "MainCamera";

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

Camera* Camera::main() {
  const auto& cams = Cameras();
  for (Camera* c : cams)
    if (c->CompareTag(kMainCameraTag)) return c;
  // The list keeps the order of enabling, so without a tagged camera the one enabled longest ago
  // stands in.
  return cams.empty() ? nullptr : cams.front();
}

const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

void Camera::OnEnable() {
  auto& cams = Cameras();
  if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisable() {
  auto& cams = Cameras();
  cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return Screen::aspect(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Unit scale keeps the object's own scale out of the view. ViewportToWorldPoint undoes only
  // position and rotation, so the two stay inverses.
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  float n = std::max(nearClipPlane, 1e-4f);
  // The far plane stays beyond the near one, since equal planes would divide by zero in the
  // projection.
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) return Matrix4x4::Orthographic(std::max(orthographicSize, 1e-4f), aspect(), n, f);
  return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-2f, 179.0f), aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  if (orthographic) {
    float h = std::max(orthographicSize, 1e-4f);
    float w = h * aspect();
    return {0.5f + 0.5f * view.x / w, 0.5f + 0.5f * view.y / h, view.z};
  }
  // Points on the camera plane have no projection; keep them finite.
  float z = view.z;
  float safeZ = Mathf::Abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
  float k = 1.0f / Mathf::Tan(std::clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::kDeg2Rad * 0.5f);
  // The depth returned is the true z, not safeZ. With a 90 degree field of view k is 1, so at
  // aspect 2 the view point (2, 1, 2) gives (0.75, 0.75, 2).
  return {0.5f + 0.5f * view.x * k / (aspect() * safeZ), 0.5f + 0.5f * view.y * k / safeZ, z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float nx = vp.x * 2.0f - 1.0f;
  float ny = vp.y * 2.0f - 1.0f;
  Vector3 view;
  if (orthographic) {
    float h = std::max(orthographicSize, 1e-4f);
    view = {nx * h * aspect(), ny * h, vp.z};
  } else {
    float k = 1.0f / Mathf::Tan(std::clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::kDeg2Rad * 0.5f);
    // Undoes the perspective divide: (0.75, 0.75, 2) at 90 degrees and aspect 2 gives nx = ny =
    // 0.5 and view (2, 1, 2) again.
    view = {nx * aspect() * vp.z / k, ny * vp.z / k, vp.z};
  }
  const Transform& t = transform();
  return t.position() + t.rotation() * view;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector3 vp{screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), 0.0f};
  Ray ray;
  if (orthographic) {
    vp.z = nearClipPlane;
    ray.origin = ViewportToWorldPoint(vp);
    ray.direction = transform().forward().normalized();
  } else {
    vp.z = nearClipPlane;
    ray.origin = ViewportToWorldPoint(vp);
    // Perspective rays fan out from the camera position through the near plane; orthographic ones
    // all run along forward.
    ray.direction = (ray.origin - transform().position()).normalized();
  }
  return ray;
}

}  // namespace engine
