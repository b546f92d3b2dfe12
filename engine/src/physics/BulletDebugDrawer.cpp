/*
 * Passes Bullet's debug lines, contact normals and warnings to the engine's own drawing and
 * logging, converting vectors and colors on the way.
 */
#include "physics/BulletDebugDrawer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/DebugDraw.h"
#include "physics/BulletMath.h"

namespace engine::detail {

void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  DebugDraw::Line(FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z()));
}

void BulletDebugDrawer::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                                         const btVector3& color) {
  // Scales a unit normal to a quarter unit; the contact's distance and lifetime do not affect the
  // ray.
  DebugDraw::Ray(FromBt(point), FromBt(normal) * 0.25f, Color(color.x(), color.y(), color.z()));
}

void BulletDebugDrawer::reportErrorWarning(const char* warning) {
  Log::Warning(std::string("Bullet: ") + warning);
}

}  // namespace engine::detail
