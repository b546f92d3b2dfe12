/*
 * Builds passengers from boxes and spheres and animates them in code, without animation clips. A
 * seed is turned into colours and a height, a shared builder assembles the inactive figure with
 * its motion component, and the two public builders place it and switch it on. A waiting figure
 * also gets an animator that serves purely as a state machine: outside code sets its bool, and the
 * motion component polls the resulting state every frame and moves the torso, arm and heading
 * itself.
 */
#include "game/people/Passenger.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::Vector3;

// The palette lengths take part in the choice, since `Pick` reduces its number modulo the length.
// Adding a colour here therefore changes the shirts of existing seeds too.
constexpr Color kShirts[] = {
    {0.85f, 0.25f, 0.3f, 1.0f}, {0.2f, 0.45f, 0.8f, 1.0f},  {0.95f, 0.75f, 0.2f, 1.0f}, {0.3f, 0.65f, 0.4f, 1.0f},
    {0.6f, 0.35f, 0.7f, 1.0f},  {0.95f, 0.95f, 0.92f, 1.0f}, {0.9f, 0.5f, 0.2f, 1.0f},  {0.25f, 0.7f, 0.75f, 1.0f},
};
constexpr Color kTrousers[] = {
    {0.15f, 0.18f, 0.3f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f}, {0.45f, 0.38f, 0.28f, 1.0f}, {0.3f, 0.32f, 0.36f, 1.0f},
};
constexpr Color kSkins[] = {
    {0.96f, 0.8f, 0.66f, 1.0f}, {0.85f, 0.65f, 0.5f, 1.0f}, {0.63f, 0.45f, 0.32f, 1.0f}, {0.42f, 0.29f, 0.2f, 1.0f},
};
constexpr Color kHair[] = {
    {0.1f, 0.08f, 0.06f, 1.0f}, {0.4f, 0.26f, 0.14f, 1.0f}, {0.8f, 0.66f, 0.35f, 1.0f}, {0.55f, 0.55f, 0.55f, 1.0f},
};

// Advances `state` by one linear congruential step and indexes the list with its upper 16 bits.
// The low bits are too regular to use: with an odd multiplier and increment the lowest one simply
// alternates.
template <typename T, std::size_t N>
const T& Pick(const T (&list)[N], std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return list[(state >> 16) % N];
}

engine::GameObject& Part(const char* name, engine::Transform& parent, std::shared_ptr<const engine::Mesh> mesh,
                         Vector3 position, Vector3 scale, Color color) {
  auto& go = engine::GameObject::Create(name, &parent);
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalScale(scale);
  go.AddComponent<engine::MeshRenderer>(std::move(mesh), color);
  return go;
}

// Figure proportions as fractions of the height: legs to the hips, torso to the shoulders, head.
struct Body {
  // At 1.75 m this gives legs of 0.82, a torso of 0.63, a head of 0.26 and a width of 0.385.
  float legs, torso, head, width;
  explicit Body(float h) : legs(h * 0.47f), torso(h * 0.36f), head(h * 0.15f), width(h * 0.22f) {}
};

// Returns the figure inactive, so the caller can finish placing and equipping it before calling
// `SetActive(true)`. The root's origin is at the feet of a standing figure but at the hips of a
// seated one, which lets a seat position be used directly.
engine::GameObject& BuildFigure(const PassengerLook& look, engine::Transform* parent, bool seated,
                                PassengerMotion*& motionOut) {
  auto& root = engine::GameObject::Create("Passenger", parent);
  root.SetActive(false);
  engine::Transform& t = root.transform();
  const Body b(look.height);
  const float hips = seated ? 0.0f : b.legs;

  if (seated) {
    // Thighs forward over the seat, shins down.
    Part("Legs", t, engine::Mesh::Box(), {0.0f, 0.06f, b.legs * 0.3f}, {b.width * 0.9f, 0.14f, b.legs * 0.6f},
         look.trousers);
  } else {
    Part("LegLeft", t, engine::Mesh::Box(), {-b.width * 0.24f, b.legs * 0.5f, 0.0f}, {b.width * 0.4f, b.legs, 0.16f},
         look.trousers);
    Part("LegRight", t, engine::Mesh::Box(), {b.width * 0.24f, b.legs * 0.5f, 0.0f}, {b.width * 0.4f, b.legs, 0.16f},
         look.trousers);
  }

  // An empty pivot at hip height. Chest, head, hair and arms hang from it, so tilting it sways the
  // upper body while the legs stay still.
  auto& torso = engine::GameObject::Create("Torso", &t);
  torso.transform().SetLocalPosition({0.0f, hips, 0.0f});
  engine::Transform& tt = torso.transform();
  Part("Chest", tt, engine::Mesh::Box(), {0.0f, b.torso * 0.5f, 0.0f}, {b.width, b.torso, 0.2f}, look.shirt);
  Part("Head", tt, engine::Mesh::Sphere(), {0.0f, b.torso + b.head * 0.55f, 0.0f}, {b.head * 0.85f, b.head, b.head * 0.9f},
       look.skin);
  Part("Hair", tt, engine::Mesh::Sphere(), {0.0f, b.torso + b.head * 0.8f, -0.02f},
       {b.head * 0.9f, b.head * 0.55f, b.head * 0.95f}, look.hair);

  const float armLength = b.torso * 0.95f;
  // The shoulder is an unscaled pivot with the sleeve and hand below it, so rotating it swings the
  // arm from the top. `side` mirrors the offset: -1 for left, 1 for right.
  auto arm = [&](const char* name, float side) -> engine::Transform& {
    auto& shoulder = engine::GameObject::Create(name, &tt);
    shoulder.transform().SetLocalPosition({side * (b.width * 0.5f + 0.05f), b.torso * 0.92f, 0.0f});
    Part("Sleeve", shoulder.transform(), engine::Mesh::Box(), {0.0f, -armLength * 0.5f, 0.0f},
         {0.1f, armLength, 0.12f}, look.shirt);
    Part("Hand", shoulder.transform(), engine::Mesh::Sphere(), {0.0f, -armLength - 0.04f, 0.0f},
         {0.1f, 0.1f, 0.1f}, look.skin);
    return shoulder.transform();
  };
  arm("ArmLeft", -1.0f);
  engine::Transform& right = arm("ArmRight", 1.0f);

  auto& motion = root.AddComponent<PassengerMotion>();
  motion.torso = &tt;
  motion.waveArm = &right;
  motion.seated = seated;
  motion.phase = look.height * 7.3f + look.shirt.r * 3.1f;
  motionOut = &motion;
  return root;
}

}  // namespace

PassengerLook PassengerLook::ForSeed(std::uint32_t seed) {
  // Unsigned wraparound is intended here. Seed 0 starts at 12345, the first step gives 87628868,
  // its upper half is 1337, and 1337 % 8 = 1 selects the second shirt. The picks share `s`, so
  // reordering them changes every later choice.
  std::uint32_t s = seed * 2654435761u + 12345u;
  PassengerLook look;
  look.shirt = Pick(kShirts, s);
  look.trousers = Pick(kTrousers, s);
  look.skin = Pick(kSkins, s);
  look.hair = Pick(kHair, s);
  s = s * 1664525u + 1013904223u;
  // The remainder 0 to 999 maps to 1.55 m up to just under 1.95 m; 500 gives 1.75 m.
  look.height = 1.55f + static_cast<float>((s >> 16) % 1000) / 1000.0f * 0.4f;
  return look;
}

// Finds nothing on a seated figure, which has no animator; `Update` then skips the state checks
// and the figure only sways.
void PassengerMotion::Start() {
  m_animator = gameObject().GetComponent<engine::Animator>();
}

// Restarts the clock so the arm rises from zero, and looks the bike up afresh for this wave.
// Without a tagged object the figure still waves but does not turn.
void PassengerMotion::BeginWave() {
  m_waving = true;
  m_time = 0.0f;
  engine::GameObject* bike = engine::GameObject::FindWithTag("Player");
  m_bike = bike != nullptr ? &bike->transform() : nullptr;
}

void PassengerMotion::Update() {
  const float dt = engine::Time::DeltaTime();
  m_time += dt;
  // Reacts only to entering the state. Calling `BeginWave` on every frame would hold `m_time` at
  // zero and the arm would never rise.
  if (!m_waving && m_animator != nullptr && m_animator->IsInState("Wave")) BeginWave();
  if (m_waving && m_animator != nullptr && !m_animator->IsInState("Wave")) m_waving = false;

  const float sway = std::sin((m_time + phase) * 2.6f) * (seated ? 2.0f : 3.5f);
  if (engine::Transform* t = torso.get()) t->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, sway));

  engine::Transform* arm = waveArm.get();
  if (arm == nullptr) return;
  if (!m_waving) {
    arm->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 6.0f + sway * 0.5f));
    return;
  }
  // Raise the arm over half a second, then wave it from side to side.
  const float raise = std::fmin(m_time * 2.0f, 1.0f);
  // Scaling the swing by `raise` lets it grow with the lift: after 0.25 s the arm is at 75 degrees
  // give or take 12.5, and from 0.5 s on at 150 give or take 25.
  const float swing = std::sin(m_time * 14.0f) * 25.0f * raise;
  arm->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 150.0f * raise + swing));

  if (engine::Transform* bike = m_bike.get()) {
    Vector3 to = bike->position() - transform().position();
    to.y = 0.0f;
    // Within 0.1 m the flattened direction is too short to give a heading, so the figure keeps its
    // own. Otherwise it turns at up to 240 degrees a second, a half turn in 0.75 s.
    if (to.sqrMagnitude() > 0.01f) {
      const engine::Quaternion facing = engine::Quaternion::LookRotation(to.normalized());
      transform().SetRotation(engine::Quaternion::RotateTowards(transform().rotation(), facing, 240.0f * dt));
    }
  }
}

engine::GameObject& BuildWaitingPassenger(const PassengerLook& look, engine::Vector3 position, float yawDegrees,
                                          engine::Transform* parent) {
  PassengerMotion* motion = nullptr;
  engine::GameObject& go = BuildFigure(look, parent, false, motion);
  go.transform().SetPositionAndRotation(position, engine::Quaternion::Euler(0.0f, yawDegrees, 0.0f));
  auto& animator = go.AddComponent<engine::Animator>();
  // The parameter must exist under this exact name, as whoever signals the arrival sets it by
  // name. Clearing it takes the figure back to "Idle".
  animator.AddParameter(PassengerMotion::kReachedParameter, engine::Animator::ParameterType::Bool);
  animator.AddState("Idle");
  animator.AddState("Wave");
  animator.AddTransition({"Idle", "Wave", {{PassengerMotion::kReachedParameter, engine::Animator::Mode::If, 0.0f}}});
  animator.AddTransition({"Wave", "Idle", {{PassengerMotion::kReachedParameter, engine::Animator::Mode::IfNot, 0.0f}}});
  go.SetActive(true);
  return go;
}

// The seat is set in local coordinates, so the rider moves with the vehicle.
engine::GameObject& BuildSeatedPassenger(const PassengerLook& look, engine::Transform& parent,
                                         engine::Vector3 localPosition) {
  PassengerMotion* motion = nullptr;
  engine::GameObject& go = BuildFigure(look, &parent, true, motion);
  go.transform().SetLocalPosition(localPosition);
  go.SetActive(true);
  return go;
}

}  // namespace Vesk
