/*
 * Tracks the enabled lights and holds the scene-wide ambient, fog and occlusion settings. Lights
 * enter and leave the list as they are enabled and disabled, while the settings go back to their
 * defaults through a hook on engine start, engine end and scene load.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "core/RunState.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}

// Lighting and fog belong to the scene: every engine and every scene load starts from the defaults.
const detail::RunStateHook g_resetLighting(detail::kAtEngineStart | detail::kAtEngineEnd |
                                               detail::kAtSceneLoad,
                                           &RenderSettings::Reset);
}  // namespace

Vector3 Light::direction() const { return transform().forward().normalized(); }

Light* Light::main() {
  const auto& lights = Lights();
  // The light enabled longest ago is the main one; disabling it passes the role to the next.
  return lights.empty() ? nullptr : lights.front();
}

void Light::OnEnable() {
  auto& lights = Lights();
  if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() {
  auto& lights = Lights();
  lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

void RenderSettings::Reset() {
  ambientLight = {0.35f, 0.38f, 0.45f, 1.0f};
  fog = false;
  fogColor = {0.6f, 0.7f, 0.8f, 1.0f};
  fogStartDistance = 50.0f;
  fogEndDistance = 300.0f;
  occlusionCulling = true;
}

}  // namespace engine
