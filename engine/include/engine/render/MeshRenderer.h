#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Draws `mesh` with the object's transform in a flat colour, lit by the scene's light.
/// Disabled (or on an inactive object) it draws nothing.
class MeshRenderer final : public Behaviour {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> m, Color c = Color::White())
      : mesh(std::move(m)), color(c) {}
  MeshRenderer(const MeshRenderer& other)
      : Behaviour(other),
        mesh(other.mesh),
        color(other.color),
        surface(other.surface),
        variant(other.variant),
        minDistance(other.minDistance),
        maxDistance(other.maxDistance) {}

  /// How the colour is laid on the faces.
  enum class Surface : std::uint8_t {
    Plain,
    /// Rows of windows on the side faces (about 3 m storeys), some lit: buildings.
    Windows,
    /// Unlit, fading from the colour's alpha at the centre of the mesh's horizontal extent to
    /// nothing at its rim, and into the fog with distance: a soft shadow laid on a Plane.
    /// `variant` is the width of the fade, 0..1 of the half-size.
    SoftShadow,
  };

  std::shared_ptr<const Mesh> mesh;
  Color color = Color::White();
  Surface surface = Surface::Plain;
  /// Varies the pattern between objects (which windows are lit; how soft a shadow is).
  float variant = 0.0f;
  /// Drawn only while the camera is at least `minDistance` and less than `maxDistance` metres
  /// from the object's position: a coarse and a fine renderer at one position with the same
  /// switch distance make levels of detail that never overlap or leave a gap.
  float minDistance = 0.0f;
  float maxDistance = std::numeric_limits<float>::infinity();

  /// Enabled renderers on active objects; the renderer reads this each frame.
  static const std::vector<MeshRenderer*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::int32_t m_registryIndex = -1;
};

}  // namespace engine
