#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class RenderMode : std::uint8_t {
  ScreenSpaceOverlay,  // drawn over the 3D view, laid out on the reference size scaled to the window
  WorldSpace,          // a flat panel in the scene, seen through the main camera
};

/// The root of a tree of UI elements. Canvases draw in ascending `sortingOrder` (equal orders in
/// the order they were enabled); within one, the hierarchy order: parents before children,
/// earlier siblings first. A canvas under another canvas draws on its own, at its own order,
/// inside the rectangle its position in the outer tree gives it. A disabled canvas hides its tree.
class Canvas final : public Behaviour {
 public:
  /// The size every layout is written for; a window of another size scales it uniformly by
  /// the smaller of the two ratios, so nothing on the reference canvas leaves the window.
  static constexpr Vector2 kReferenceResolution{1280.0f, 720.0f};

  /// Higher draws later, on top.
  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

  /// Window pixels per reference unit for an overlay canvas in a window of this size.
  static float ScaleFactor(int width, int height);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
