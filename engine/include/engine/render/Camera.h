#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"

namespace engine {

enum class CameraClearFlags : std::uint8_t {
  SolidColor,  // clear colour and depth
  Depth,       // keep what earlier cameras drew, clear depth
  Nothing,
};

/// Looks along its transform's +z. Cameras draw in ascending `depth`; screen points are window
/// pixels with the origin at the bottom-left (Screen size, so conversions work headless too).
class Camera final : public Behaviour {
 public:
  /// The enabled camera on an object tagged "MainCamera", else the first enabled camera; null if none.
  static Camera* main();
  /// Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  bool orthographic = false;
  /// Half the view height in world units (orthographic).
  float orthographicSize = 5.0f;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  float depth = 0.0f;
  /// Layers drawn, one bit per layer.
  std::uint32_t cullingMask = 0xFFFFFFFFu;

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  /// World to view space: the camera's pose without scale, inverted.
  Matrix4x4 worldToCameraMatrix() const;
  /// View to OpenGL clip space for the current Screen aspect.
  Matrix4x4 projectionMatrix() const;

  /// Pixels, origin bottom-left; z is the distance in front of the camera along its forward axis
  /// (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// `screen.z` is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// 0..1 across the view; z as for screen points.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  /// Starts on the near plane; `direction` is unit length.
  Ray ScreenPointToRay(Vector2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
