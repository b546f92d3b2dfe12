/*
 * Moves the camera between its starting view and a target view. Start records the home position
 * and size, ZoomIn and ZoomOut choose the target, and Update interpolates until the position
 * arrives, then stores the reached view as the start of the next movement.
 */
#include "presentation/CameraZoom.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Vesk {

namespace {

// A squared distance, so positions closer than 0.00001 units count as the same.
constexpr float kSamePositionSqr = 1e-10f;

// The clamp keeps progress beyond 1 from overshooting the target.
float Lerp(float a, float b, float f) { return a + (b - a) * std::clamp(f, 0.0f, 1.0f); }

float SqrDistance(engine::Vector3 a, engine::Vector3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void CameraZoom::ZoomIn() {
  t = 0.0f;
  doZoomIn = true;
}

void CameraZoom::ZoomOut() {
  t = 0.0f;
  doZoomIn = false;
}

void CameraZoom::Start() {
  cache_camera = GetComponent<engine::Camera>();
  initialvalue = cache_camera->orthographicSize;
  initialPos = transform().position();
  init_ortho = initialvalue;
  lastPosition = {initialPos.x, initialPos.y, kDepth};
}

void CameraZoom::Update() {
  engine::Camera& camera = *cache_camera;
  const engine::Vector3 p = transform().position();
  const engine::Vector3 target = doZoomIn ? toPosition : initialPos;
  const float size = doZoomIn ? value : initialvalue;
  if (SqrDistance(p, target) >= kSamePositionSqr) {
    transform().SetPosition({Lerp(lastPosition.x, target.x, pos_t), Lerp(lastPosition.y, target.y, pos_t), kDepth});
    camera.orthographicSize = Lerp(init_ortho, size, t);
    // At 0.8 per second, a 0.5 second frame adds 0.4. It is added after the writes, so a
    // movement's first frame still writes the starting values.
    const float step = engine::Time::DeltaTime() * kProgressPerSecond;
    t += step;
    pos_t += step;
    engine::Log::Info("++++++++++");
    return;
  }
  engine::Log::Info("***********");
  lastPosition = {p.x, p.y, kDepth};
  init_ortho = camera.orthographicSize;
  t = 0.0f;
  pos_t = 0.0f;
  // While zoomed in, the component stays and waits for ZoomOut.
  if (!doZoomIn) Destroy(*this);
}

}  // namespace Vesk
