#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

/// Which world a game object lives in.
enum class Membership : std::uint8_t {
  Scene,       // the active scene; destroyed by the next scene load
  Persistent,  // kept across scene loads
  Template,    // a prefab: never runs, never found, only copied
};

/// A named object in a scene with a transform and components. Owned by the engine.
class GameObject final : public Object {
 public:
  /// Creates an active object in the active scene (or under `parent`, in the parent's world).
  static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
  /// Creates a template (prefab): it belongs to no scene, never runs and is never found.
  static GameObject& CreateTemplate(std::string name);

  Transform& transform() const { return *m_transform; }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  int layer() const { return m_layer; }
  /// Throws `std::out_of_range` outside 0..31.
  void SetLayer(int layer);
  Membership membership() const { return m_membership; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const { return m_activeInHierarchy; }
  /// Activation cascades to children: hooks run for each component whose state changes.
  void SetActive(bool value);

  /// Adds a component. On an active object its `Awake` and `OnEnable` run before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// This object first, then its ancestors, nearest first.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// Depth first, this object included.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  /// First active object with this name in the active scene or the persistent objects.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  GameObject(const GameObject&) = delete;
  ~GameObject() override;

 private:
  friend class detail::EngineCore;
  friend class Transform;
  explicit GameObject(std::string name);
  Component& AttachComponent(std::unique_ptr<Component> component, detail::Cloner cloner);
  template <class T>
  static std::unique_ptr<Component> CloneAs(const Component& source);
  template <class T>
  static void Collect(const GameObject& go, bool includeInactive, std::vector<T*>& out);

  Transform* m_transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  Membership m_membership = Membership::Scene;
  std::uint32_t m_creationOrder = 0;
  std::size_t m_listIndex = 0;  // position in the engine's object list
};

template <class T>
std::unique_ptr<Component> GameObject::CloneAs(const Component& source) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(source));
  } else {
    throw std::logic_error(detail::SimpleTypeName(typeid(T)) + " cannot be copied by Instantiate");
  }
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every game object already has a Transform");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  component->m_hooks = detail::HookMask<T>();
  return static_cast<T&>(AttachComponent(std::move(component), &CloneAs<T>));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : m_components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : m_components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = m_transform; t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!includeInactive && !go.m_activeInHierarchy && go.m_membership != Membership::Template) continue;
    if (T* found = go.GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
void GameObject::Collect(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
  if (!includeInactive && !go.m_activeInHierarchy && go.m_membership != Membership::Template) return;
  for (const auto& c : go.m_components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
  for (Transform* child : go.m_transform->children()) Collect(child->gameObject(), includeInactive, out);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Collect(*this, includeInactive, out);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  auto all = GetComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject().GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject().GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
