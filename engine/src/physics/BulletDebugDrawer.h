/*
 * Adapts Bullet's debug drawing interface to the engine, with the implementations that convert
 * data kept out of line.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

/// Forwards Bullet's wireframes to DebugDraw for one frame.
class BulletDebugDrawer final : public btIDebugDraw {
 public:
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                        const btVector3& color) override;
  void reportErrorWarning(const char* warning) override;
  // The interface requires this override, but text labels are dropped.
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { m_mode = mode; }
  int getDebugMode() const override { return m_mode; }

 private:
  // Bullet reads this through getDebugMode to choose what to draw; wireframes are the default.
  int m_mode = DBG_DrawWireframe;
};

}  // namespace engine::detail
