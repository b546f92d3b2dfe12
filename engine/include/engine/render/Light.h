#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The scene's directional light: it shines along its transform's forward axis.
/// With several enabled lights the first enabled one is used.
class Light final : public Behaviour {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;

  /// Direction the light travels, unit length.
  Vector3 direction() const;
  /// The first enabled light on an active object, or null.
  static Light* main();

  void OnEnable() override;
  void OnDisable() override;
};

/// Scene-wide lighting and fog, read by the renderer each frame. Reset() restores the defaults.
class RenderSettings {
 public:
  static inline Color ambientLight{0.35f, 0.38f, 0.45f, 1.0f};
  static inline bool fog = false;
  static inline Color fogColor{0.6f, 0.7f, 0.8f, 1.0f};
  /// Linear fog between these camera distances.
  static inline float fogStartDistance = 50.0f;
  static inline float fogEndDistance = 300.0f;
  /// Leave out of the draw what lies wholly behind large solid boxes (buildings). The picture
  /// is the same either way; off, everything in view is drawn.
  static inline bool occlusionCulling = true;

  static void Reset();
};

}  // namespace engine
