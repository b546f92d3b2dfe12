/*
 * Keeps the shared list of enabled mesh renderers that all() exposes: enabling adds a component,
 * disabling removes it, and a removal may reorder the rest.
 */
#include "engine/render/MeshRenderer.h"

#include "Registry.h"

namespace engine {

namespace {
detail::Registry<MeshRenderer>& Renderers() {
  static detail::Registry<MeshRenderer> registry;
  return registry;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() { return Renderers().items(); }
void MeshRenderer::OnEnable() { Renderers().Add(this, m_registryIndex); }
void MeshRenderer::OnDisable() { Renderers().Remove(m_registryIndex); }

}  // namespace engine
