/*
 * Declares the state of the one running engine and the operations that change it. GameObject
 * reaches the instance through `Current()` and forwards creation, attachment and activation to it.
 * The core owns objects through `m_objects` and `m_templates`; the phase lists point at components
 * with plain pointers, while the start and destroy queues hold Refs. A component therefore has to
 * leave the phase lists before it is freed.
 */
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine::detail {

/// The state and the object model behind `Engine`: object lists, lifecycle, destroys, copies,
/// scene loads and the frame. GameObject, Component, Object and Transform reach it here; game
/// code sees only `Engine` and the static facades.
class EngineCore {
 public:
  EngineCore(Engine& owner, EngineConfig config);
  ~EngineCore();
  /// Destroys every object, then the subsystems; flushes and unbinds the store.
  void Shutdown();
  // Declaring these also suppresses the implicit moves, so a core keeps one address for life and
  // `s_current` can hold it.
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  /// Throws `std::logic_error` when no engine exists.
  static EngineCore& Current() {
    if (!s_current) throw std::logic_error("no engine is running");
    return *s_current;
  }
  // For callers that may run with no engine: they must test for null, where `Current()` would
  // throw.
  static EngineCore* CurrentOrNull() { return s_current; }

  void Frame();
  void Frame(float realSeconds);
  void LoadFirstScene();
  void LoadSceneNow(std::string_view name);

  Scheduler& scheduler() { return m_scheduler; }
  const EngineConfig& config() const { return m_config; }
  Subsystem& Adopt(std::type_index type, std::unique_ptr<Subsystem> subsystem);
  std::size_t ObjectCount() const;
  std::uint64_t StartsRun() const { return m_startsRun; }

  int AddToBuild(std::string name, SceneBuilder builder);
  void AddExtraScene(std::string name, SceneBuilder builder);
  int BuildCount() const { return static_cast<int>(m_build.size()); }
  std::string BuildName(int index) const;
  std::vector<std::string> SceneNames() const;
  void RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> async);
  void RequestLoad(int index, std::shared_ptr<AsyncOperation> async);
  const Scene& activeScene() const { return m_activeScene; }
  const Scene& previousScene() const { return m_previousScene; }

  // Object model operations behind GameObject, Component, Object and Transform.
  GameObject& CreateObject(std::string name, Transform* parent, Membership membership);
  Component& Attach(GameObject& go, std::unique_ptr<Component> component, Cloner cloner);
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
  // Borrows `entry`, so the entry must stay at its address for as long as the load is pending.
  struct PendingLoad {
    const SceneEntry* entry = nullptr;
    std::shared_ptr<AsyncOperation> async;
    int framesLeft = 0;
  };

  static inline EngineCore* s_current = nullptr;

  const SceneEntry* FindScene(std::string_view name) const;
  void RunStarts();
  // `call` is a pointer to member: for a virtual hook it still dispatches to the component's own
  // override, so one signature serves every phase.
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
  void RefreshChildren(GameObject& go, bool active);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c, bool stopSequences);
  void AwakeComponent(Component& c);
  void ReplaceScene(const SceneEntry& entry);
  void Compact();
  // Both conditions must hold. With `m_deferDepth` 1 and `m_deferFrom` 40, objects created as 40
  // and 41 are deferred and 39 is not; at depth 0 none is, whatever its number.
  bool Deferred(const GameObject& go) const { return m_deferDepth > 0 && go.m_creationOrder >= m_deferFrom; }
  void BeginDeferral();
  void EndDeferral();
  void SetMembership(GameObject& go, Membership m);

  // Members are initialised in the order declared here and destroyed in reverse, so the config is
  // ready before the rest and the plain-pointer lists go before the objects they point into. Keep
  // that in mind when moving a line.
  EngineConfig m_config;
  TimeState& m_time;  // the public face's
  Scheduler m_scheduler;
  InputSystem m_input;
  std::unique_ptr<KeyValueStore> m_store;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<std::unique_ptr<GameObject>> m_templates;
  // Components whose type overrides FixedUpdate, Update or LateUpdate, one list per phase.
  std::array<std::vector<Component*>, 3> m_phases;
  // Refs, not pointers: a component destroyed while it waits reads as null here instead of
  // dangling.
  std::vector<Ref<Component>> m_startQueue;
  std::uint64_t m_startsRun = 0;
  bool m_startsDue = false;  // a queued component was enabled since the last pass
  std::vector<Transform*> m_childSnapshot;
  std::vector<Ref<Object>> m_pendingDestroy;
  std::vector<Ref<Object>> m_destroying;
  bool m_needsCompact = false;
  std::uint32_t m_nextCreation = 1;
  int m_deferDepth = 0;
  std::uint32_t m_deferFrom = 0;
  std::vector<SceneEntry> m_build;
  // Each entry has its own allocation, so a `SceneEntry*` to it survives growth of the vector.
  std::vector<std::unique_ptr<SceneEntry>> m_extra;
  Scene m_activeScene;
  Scene m_previousScene;
  PendingLoad m_pendingLoad;
  double m_accumulator = 0.0;
  // Starts at construction time, so an interval measured from it is never counted from the clock's
  // epoch; a steady clock also ignores changes to the system time.
  std::chrono::steady_clock::time_point m_lastFrame = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Subsystem>> m_subsystemOwners;
  std::vector<std::pair<std::type_index, Subsystem*>> m_subsystems;
};

}  // namespace engine::detail
