/*
 * Keeps a tree of positions, rotations and scales, storing only values relative to the parent and
 * working out world values on demand by walking up to the root. World setters convert into the
 * parent's space and store the result locally, and each change of pose marks the whole subtree as
 * changed. Since no world value is cached, a read costs time in proportion to depth but cannot go
 * stale.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/EngineCore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// Only the local values are taken over; the parent and child links are not, so two transforms
// never claim the same children.
Transform::Transform(const Transform& other)
    : Component(other),
      m_localPosition(other.m_localPosition),
      m_localRotation(other.m_localRotation),
      m_localScale(other.m_localScale) {}

// Recurses because a child's world pose follows its ancestors even when its local values stay the
// same.
void Transform::MarkChanged() {
  hasChanged = true;
  if (observer) observer->TransformChanged();
  for (Transform* c : m_children) c->MarkChanged();
}

void Transform::SetLocalPosition(Vector3 p) {
  m_localPosition = p;
  MarkChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
  // Normalizing on each store keeps rounding errors from building up over repeated products, as in
  // Rotate.
  m_localRotation = Quaternion::Normalize(q);
  MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  m_localScale = s;
  MarkChanged();
}

Vector3 Transform::position() const {
  return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

Quaternion Transform::rotation() const {
  return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

// Multiplies axis by axis without regard to rotation, so below a rotated parent with uneven scale
// the result is only approximate.
Vector3 Transform::lossyScale() const {
  return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q);
}

// Stores both values before a single MarkChanged, so the observer hears of one change instead of
// two.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (m_parent) {
    m_localPosition = m_parent->InverseTransformPoint(p);
    m_localRotation = Quaternion::Normalize(Quaternion::Inverse(m_parent->rotation()) * q);
  } else {
    m_localPosition = p;
    m_localRotation = Quaternion::Normalize(q);
  }
  MarkChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
  return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = m_localRotation * Vector3::Scale(m_localScale, p) + m_localPosition;
  return m_parent ? m_parent->TransformPoint(local) : local;
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = m_localRotation * Vector3::Scale(m_localScale, v);
  return m_parent ? m_parent->TransformVector(local) : local;
}

// Undoes TransformPoint in reverse: ancestors first, then position, rotation and scale. For a root
// at (1,0,0), unrotated, with scale 2, the point (5,0,0) becomes (2,0,0). An axis scaled to zero
// gives 0 rather than infinity or NaN.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(p) : p;
  Vector3 unrotated = Quaternion::Inverse(m_localRotation) * (inParent - m_localPosition);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
          safeDiv(unrotated.z, m_localScale.z)};
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

// The side of the product picks the axes: multiplying on the right turns about the object's own
// axes, on the left about the world's.
void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self) {
    SetLocalRotation(m_localRotation * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(m_localRotation * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
  if (!m_parent) return;
  auto& siblings = m_parent->m_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  m_parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == m_parent) return;
  // The walk starts at the new parent itself, so parenting to oneself is refused too. A loop would
  // make every walk to the root endless; throwing here leaves the tree untouched.
  for (Transform* p = newParent; p; p = p->m_parent)
    if (p == this) throw std::invalid_argument("cannot parent '" + gameObject().name + "' under its own child");
  // Read before detaching, because these still depend on the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  DetachFromParent();
  m_parent = newParent;
  if (newParent) newParent->m_children.push_back(this);
  if (keepWorld) {
    if (m_parent) {
      m_localPosition = m_parent->InverseTransformPoint(worldPos);
      m_localRotation = Quaternion::Normalize(Quaternion::Inverse(m_parent->rotation()) * worldRot);
      // The local scale is the world scale divided by the parent's: 6 under a parent of 2 gives 3.
      Vector3 ps = m_parent->lossyScale();
      auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
      m_localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      m_localPosition = worldPos;
      m_localRotation = worldRot;
      m_localScale = worldScale;
    }
  }
  MarkChanged();
  detail::EngineCore::Current().Reparented(gameObject());
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("child index " + std::to_string(index) + " of '" + gameObject().name + "' is out of range");
  return *m_children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!m_parent) return 0;
  const auto& s = m_parent->m_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts places after this child has been taken out: in A, B, C, moving A to 1 gives B,
// A, C. Values out of range are clamped to the nearest end.
void Transform::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& s = m_parent->m_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // The size is one too high once this child is removed; the clamp turns it into the last place.
  if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == &other) return true;
  return false;
}

// Searches direct children only; with duplicate names the first in sibling order wins.
Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : m_children)
    if (c->gameObject().name == childName) return c;
  return nullptr;
}

}  // namespace engine
