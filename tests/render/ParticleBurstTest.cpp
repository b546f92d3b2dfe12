/*
 * Drives particle bursts and mesh renderers in a small world and reads their public state back. A
 * burst gets its settings first, then starts through Play() or on being instantiated, and
 * World::Step moves time on by 1/64 s a frame. Both component types keep a shared all() list that
 * follows enabling, activation and destruction. The expected list sizes count just what the test
 * itself made, so each test builds its own World.
 */
#include "engine/render/ParticleBurst.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "support/World.h"

namespace {

using namespace engine;

TEST(ParticleBurstTest, PlayEmitsParticlesThatFlyFallAndExpire) {
  skyfare::test::World world;
  auto& go = world.Create("Fx");
  go.transform().SetPosition({0, 10, 0});
  auto& fx = go.AddComponent<ParticleBurst>();
  fx.count = 30;
  fx.lifetime = 0.5f;
  fx.startColor = Color::Red();
  fx.endColor = Color(1, 0, 0, 0);
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  EXPECT_EQ(fx.aliveCount(), 30);
  world.Step(8);  // 0.125 s
  EXPECT_EQ(fx.aliveCount(), 30);
  // Keeps the distance of the farthest particle from the emitter, so one particle beyond 0.3 is
  // enough to pass.
  float spread = 0.0f;
  for (int i = 0; i < fx.aliveCount(); ++i) {
    const auto& p = fx.particles()[i];
    spread = std::max(spread, (p.position - Vector3(0, 10, 0)).magnitude());
    EXPECT_LT(p.color.a, 1.0f) << "fading";
  }
  EXPECT_GT(spread, 0.3f);
  world.Step(40);  // past every lifetime (at most 0.5 s)
  EXPECT_EQ(fx.aliveCount(), 0);
  EXPECT_FALSE(fx.isPlaying());
}

TEST(ParticleBurstTest, SameSeedSameBurstAndDisablingClears) {
  skyfare::test::World world;
  // Neither burst is given a seed or a position, so equal particles show that the defaults repeat
  // exactly.
  auto& a = world.Create("A").AddComponent<ParticleBurst>();
  auto& b = world.Create("B").AddComponent<ParticleBurst>();
  a.Play();
  b.Play();
  world.Step(3);
  for (int i = 0; i < a.aliveCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
  EXPECT_EQ(ParticleBurst::all().size(), 2u);
  a.SetEnabled(false);
  EXPECT_EQ(a.aliveCount(), 0);
  EXPECT_EQ(ParticleBurst::all().size(), 1u);
  b.count = -5;  // nonsense counts emit nothing
  b.Play();
  EXPECT_EQ(b.aliveCount(), 0);
}

TEST(ParticleBurstTest, PlayOnAwakeAndInstantiateCopiesSettings) {
  skyfare::test::World world;
  auto& proto = GameObject::CreateTemplate("Puff");
  auto& fx = proto.AddComponent<ParticleBurst>();
  fx.playOnAwake = true;
  fx.count = 7;
  // No frame is stepped after this, so the seven particles must have been emitted during
  // Instantiate itself.
  auto& copy = Object::Instantiate(proto);
  EXPECT_EQ(copy.GetComponent<ParticleBurst>()->aliveCount(), 7);
}

TEST(MeshRendererRegistryTest, OnlyEnabledRenderersOnActiveObjectsAreListed) {
  skyfare::test::World world;
  auto& a = world.Create("A").AddComponent<MeshRenderer>(Mesh::Box());
  auto& b = world.Create("B").AddComponent<MeshRenderer>(Mesh::Sphere());
  auto& c = world.Create("C").AddComponent<MeshRenderer>(Mesh::Plane());
  EXPECT_EQ(MeshRenderer::all().size(), 3u);
  a.SetEnabled(false);
  b.gameObject().SetActive(false);
  // An ASSERT, because the next line indexes the list and needs an entry there.
  ASSERT_EQ(MeshRenderer::all().size(), 1u);
  EXPECT_EQ(MeshRenderer::all()[0], &c);
  Object::DestroyImmediate(c.gameObject());
  EXPECT_TRUE(MeshRenderer::all().empty());
  // Either switch alone took its renderer off the list, and undoing that same switch puts it back;
  // the destroyed one stays gone.
  b.gameObject().SetActive(true);
  a.SetEnabled(true);
  EXPECT_EQ(MeshRenderer::all().size(), 2u);
}

}  // namespace
