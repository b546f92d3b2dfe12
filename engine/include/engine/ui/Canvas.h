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
  /// The size a canvas that follows the window's shape is laid out on in a window taller than
  /// wide (a phone held upright): the reference turned on its side.
  static constexpr Vector2 kPortraitResolution{720.0f, 1280.0f};

  /// Higher draws later, on top.
  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Lays out for the window's shape: in a window taller than wide the canvas is laid out on
  /// kPortraitResolution and its elements take their portrait placements
  /// (`RectTransform::portrait`). Off: every window scales the landscape reference to fit.
  bool followsShape = false;

  /// Whether a canvas that follows the shape lays out tall in a window of this size.
  static bool IsPortrait(int width, int height) { return height > width; }
  /// The size the canvas's layouts are written for in a window of this size.
  static Vector2 ReferenceFor(int width, int height, bool followsShape = false);
  /// Window pixels per reference unit for an overlay canvas in a window of this size: the
  /// smaller of the two ratios to its reference, so nothing on the reference leaves the window.
  static float ScaleFactor(int width, int height, bool followsShape = false);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
