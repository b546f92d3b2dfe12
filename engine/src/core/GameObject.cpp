/*
 * Builds and tears down a game object's component list and answers lookups by name or tag.
 * Creation, activation and attachment go to the running EngineCore, so they throw when no engine
 * exists. The lookups walk the engine's objects and consider only those active in the hierarchy.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "core/EngineCore.h"
#include "engine/core/Engine.h"

namespace engine {

// The transform takes slot 0, which the destructor relies on; its address is read before the move
// empties `t`.
GameObject::GameObject(std::string objectName) : Object(std::move(objectName)) {
  auto t = std::make_unique<Transform>();
  m_transform = t.get();
  m_components.push_back(std::move(t));
}

// For transform, A, B the order is B, A, transform.
GameObject::~GameObject() {
  // Components go before the transform they may still read in their destructors.
  while (m_components.size() > 1) m_components.pop_back();
  m_components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return detail::EngineCore::Current().CreateObject(std::move(name), parent, Membership::Scene);
}

GameObject& GameObject::CreateTemplate(std::string name) {
  return detail::EngineCore::Current().CreateObject(std::move(name), nullptr, Membership::Template);
}

void GameObject::SetLayer(int layer) {
  // 0 and 31 pass; -1 and 32 throw and leave the old layer in place.
  if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
  m_layer = layer;
}

void GameObject::SetActive(bool value) { detail::EngineCore::Current().SetActive(*this, value); }

Component& GameObject::AttachComponent(std::unique_ptr<Component> component, detail::Cloner cloner) {
  return detail::EngineCore::Current().Attach(*this, std::move(component), cloner);
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  Engine::Current().ForEachObject([&](GameObject& go) {
    // The callback cannot stop the walk, so `!found` keeps the first match when names repeat.
    if (!found && go.activeInHierarchy() && go.name == name) found = &go;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  Engine::Current().ForEachObject([&](GameObject& go) {
    if (!found && go.activeInHierarchy() && go.m_tag == tag) found = &go;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine::Current().ForEachObject([&](GameObject& go) {
    if (go.activeInHierarchy() && go.m_tag == tag) out.push_back(&go);
  });
  return out;
}

}  // namespace engine
