#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace Vesk {

/// Moves an orthographic camera to a point of the plane while changing its size, and back to
/// where and how it started, after which the component removes itself. Every position it
/// writes has depth -10, so a camera that started elsewhere never counts as home again. Reached
/// through `ExtensionMethods::ZoomIn` and `ZoomOut`.
class CameraZoom : public engine::Behaviour {
 public:
  /// Every position this component writes stands at this depth.
  static constexpr float kDepth = -10.0f;
  /// Progress per second of both the size and the position (a movement takes 1.25 s).
  static constexpr float kProgressPerSecond = 0.04f * 20.0f;

  CameraZoom() = default;
  CameraZoom(const CameraZoom&) = default;

  engine::Vector3 toPosition;
  float value = 0.0f;
  engine::Vector3 initialPos;
  float initialvalue = 0.0f;
  bool doZoomIn = false;
  float t = 0.0f;
  float pos_t = 0.0f;
  engine::Ref<engine::Camera> cache_camera;
  float init_ortho = 0.0f;
  engine::Vector3 lastPosition;

  /// Restarts the size change towards the zoom-in target; the position goes on from the start
  /// of the movement with the progress it has made.
  void ZoomIn();
  /// The same, back towards the starting point and size.
  void ZoomOut();

  void Start() override;
  void Update() override;
};

}  // namespace Vesk
