#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { Self, World };

namespace detail {
/// Hears of every move by code of one transform, made to it or to an ancestor.
class TransformObserver {
 public:
  virtual void TransformChanged() = 0;

 protected:
  ~TransformObserver() = default;
};
}  // namespace detail

/// Position, rotation and scale of a game object, relative to its parent.
/// World values are derived from the parent chain on each read.
class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  Vector3 localPosition() const { return m_localPosition; }
  Quaternion localRotation() const { return m_localRotation; }
  Vector3 localScale() const { return m_localScale; }
  Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  /// World scale ignoring skew (product of local scales along the chain).
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  /// Turns the object so that its forward axis is `forward`.
  void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  /// Turns forward towards `target` with `worldUp` as the up hint. Nothing happens when the
  /// target is at the object's own position.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) { LookAt(target.position(), worldUp); }

  Transform* parent() const { return m_parent; }
  /// `keepWorld` keeps the world pose; otherwise the local values are kept.
  void SetParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(m_children.size()); }
  /// Throws `std::out_of_range` for a bad index.
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& children() const { return m_children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  /// Direct child by object name, or null.
  Transform* Find(std::string_view childName) const;

  /// Set whenever this transform or an ancestor moves by code; observers (physics) clear it.
  bool hasChanged = true;
  /// Told of each such move, so that an observer need not poll `hasChanged` (the physics
  /// world's; one per transform). Not copied by Instantiate.
  detail::TransformObserver* observer = nullptr;

 private:
  friend class detail::EngineCore;
  friend class GameObject;
  void MarkChanged();
  void DetachFromParent();

  Vector3 m_localPosition;
  Quaternion m_localRotation;
  Vector3 m_localScale = Vector3::One();
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
};

}  // namespace engine
