#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/coroutine/Scheduler.h"
#include "engine/input/Input.h"

namespace engine {

class KeyValueStore;

struct EngineConfig {
  /// Virtual clock: every `Frame()` lasts `frameTime` seconds, whatever the wall says. Off, `Frame()`
  /// measures the real time since the previous frame.
  bool virtualClock = true;
  float frameTime = 1.0f / 60.0f;
  /// Saved store location; empty keeps the store in memory only.
  std::string storePath;
  /// Frames an asynchronous scene load takes before it replaces the scene.
  int asyncLoadFrames = 8;
};

/// Owns the world of one running game: objects, scenes, clocks, sequences, input and the store.
/// One engine is current at a time; the static facades (Time, Input, SceneManager, Store) use it.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// Throws `std::logic_error` when no engine exists.
  static Engine& Current();
  static Engine* CurrentOrNull();

  /// One frame on the configured clock.
  void Frame();
  /// One frame of the given real seconds (a window's measured frame time).
  void Frame(float realSeconds);
  void RunFrames(int frames);
  /// Frames until at least `seconds` of real time have passed.
  void RunSeconds(float seconds);
  /// Loads build index 0 now (before the first frame), or the named scene.
  void LoadFirstScene();
  void LoadSceneNow(std::string_view name);

  TimeState& time() { return m_time; }
  Scheduler& scheduler() { return m_scheduler; }
  InputSystem& input() { return m_input; }
  KeyValueStore& store() { return *m_store; }
  const EngineConfig& config() const { return m_config; }

  template <class T>
  T& GetSubsystem();
  template <class T>
  T* FindSubsystem() const;

  /// Visits the live objects of the active scene and the persistent ones, in creation order.
  template <class F>
  void ForEachObject(F&& visit) const;
  std::size_t ObjectCount() const;

  // Scene list.
  int AddToBuild(std::string name, SceneBuilder builder);
  void AddExtraScene(std::string name, SceneBuilder builder);
  int BuildCount() const { return static_cast<int>(m_build.size()); }
  std::string BuildName(int index) const;
  void RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> async);
  void RequestLoad(int index, std::shared_ptr<AsyncOperation> async);
  const Scene& activeScene() const { return m_activeScene; }
  const Scene& previousScene() const { return m_previousScene; }

  // Object model operations behind GameObject, Component and Object.
  GameObject& CreateObject(std::string name, Transform* parent, Membership membership);
  Component& Attach(GameObject& go, std::unique_ptr<Component> component, detail::Cloner cloner);
  void SetActive(GameObject& go, bool value);
  void SetEnabled(Behaviour& b, bool value);
  void Destroy(Object& object);
  void DestroyImmediate(Object& object);
  void DontDestroyOnLoad(Object& object);
  GameObject& Instantiate(const GameObject& original, Transform* parent);
  void Reparented(GameObject& go);

 private:
  struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
  };
  struct PendingLoad {
    const SceneEntry* entry = nullptr;
    std::shared_ptr<AsyncOperation> async;
    int framesLeft = 0;
  };

  const SceneEntry* FindScene(std::string_view name) const;
  void RunStarts();
  void RunPhase(int phase, const char* hook, void (Component::*call)());
  void Enlist(Component& c);
  void Delist(Component& c);
  void EndOfFrame();
  void ProcessDestroys();
  void DestroyNow(Object& object);
  void DestroyTree(GameObject& go);
  void DestroyComponentNow(Component& c);
  void ReleaseObject(GameObject& go);
  void Refresh(GameObject& go);
  void Activate(GameObject& go);
  void Deactivate(GameObject& go);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c, bool stopSequences);
  void AwakeComponent(Component& c);
  void ReplaceScene(const SceneEntry& entry);
  void Compact();
  bool Deferred(const GameObject& go) const { return m_deferDepth > 0 && go.m_creationOrder >= m_deferFrom; }
  void BeginDeferral();
  void EndDeferral();
  void SetMembership(GameObject& go, Membership m);

  EngineConfig m_config;
  TimeState m_time;
  Scheduler m_scheduler;
  InputSystem m_input;
  std::unique_ptr<KeyValueStore> m_store;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<std::unique_ptr<GameObject>> m_templates;
  // Components whose type overrides FixedUpdate, Update or LateUpdate, one list per phase.
  std::array<std::vector<Component*>, 3> m_phases;
  std::vector<Ref<Component>> m_startQueue;
  std::vector<Ref<Object>> m_pendingDestroy;
  std::vector<Ref<Object>> m_destroying;
  bool m_needsCompact = false;
  std::uint32_t m_nextCreation = 1;
  int m_deferDepth = 0;
  std::uint32_t m_deferFrom = 0;
  std::vector<SceneEntry> m_build;
  std::vector<std::unique_ptr<SceneEntry>> m_extra;
  Scene m_activeScene;
  Scene m_previousScene;
  PendingLoad m_pendingLoad;
  double m_accumulator = 0.0;
  std::chrono::steady_clock::time_point m_lastFrame = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Subsystem>> m_subsystemOwners;
  std::vector<std::pair<std::type_index, Subsystem*>> m_subsystems;
};

template <class T>
T& Engine::GetSubsystem() {
  if (T* found = FindSubsystem<T>()) return *found;
  auto owned = std::make_unique<T>();
  T& ref = *owned;
  m_subsystems.emplace_back(std::type_index(typeid(T)), owned.get());
  m_subsystemOwners.push_back(std::move(owned));
  return ref;
}

template <class T>
T* Engine::FindSubsystem() const {
  for (const auto& [type, s] : m_subsystems)
    if (type == std::type_index(typeid(T))) return static_cast<T*>(s);
  return nullptr;
}

template <class F>
void Engine::ForEachObject(F&& visit) const {
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    GameObject* go = m_objects[i].get();
    if (go && !go->IsDestroyPending()) visit(*go);
  }
}

/// First component of type T on an active object (or any object with `includeInactive`).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Current().ForEachObject([&](GameObject& go) {
    if (found || (!includeInactive && !go.activeInHierarchy())) return;
    found = go.GetComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  Engine::Current().ForEachObject([&](GameObject& go) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (const auto& c : go.components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
  });
  return out;
}

}  // namespace engine
