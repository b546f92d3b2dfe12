#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

class InputSystem;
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
/// The object model's plumbing lives in the engine's private sources.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// Throws `std::logic_error` when no engine exists. Inline: every facade call starts here.
  static Engine& Current() {
    if (!s_current) NoEngine();
    return *s_current;
  }
  static Engine* CurrentOrNull() { return s_current; }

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
  InputSystem& input() { return *m_input; }
  KeyValueStore& store() { return *m_store; }
  const EngineConfig& config() const;

  template <class T>
  T& GetSubsystem();
  template <class T>
  T* FindSubsystem() const;

  /// Visits the live objects of the active scene and the persistent ones, in creation order.
  template <class F>
  void ForEachObject(F&& visit) const;
  std::size_t ObjectCount() const;
  /// Components started so far. A frame in which it grows did first-use work (subscriptions,
  /// buffers), which may allocate; steady state is the frames in between.
  std::uint64_t StartsRun() const;

  // Scene list.
  int AddToBuild(std::string name, SceneBuilder builder);
  void AddExtraScene(std::string name, SceneBuilder builder);
  int BuildCount() const;
  std::string BuildName(int index) const;
  /// Every scene that can be loaded by name: the build list in order, then the extra scenes.
  std::vector<std::string> SceneNames() const;
  void RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> async);
  void RequestLoad(int index, std::shared_ptr<AsyncOperation> async);
  const Scene& activeScene() const;
  const Scene& previousScene() const;

 private:
  friend class detail::EngineCore;
  using SubsystemTable = std::vector<std::pair<std::type_index, Subsystem*>>;
  Subsystem& Adopt(std::type_index type, std::unique_ptr<Subsystem> subsystem);
  [[noreturn]] static void NoEngine();

  static inline Engine* s_current = nullptr;
  // The clocks stay here, not behind the core: the time facade reads them every call.
  TimeState m_time;

  std::unique_ptr<detail::EngineCore> m_core;
  // Views into the core, set by it, for the accessors and templates above.
  InputSystem* m_input = nullptr;
  KeyValueStore* m_store = nullptr;
  const std::vector<std::unique_ptr<GameObject>>* m_objects = nullptr;
  const SubsystemTable* m_subsystems = nullptr;
};

template <class T>
T& Engine::GetSubsystem() {
  if (T* found = FindSubsystem<T>()) return *found;
  return static_cast<T&>(Adopt(std::type_index(typeid(T)), std::make_unique<T>()));
}

template <class T>
T* Engine::FindSubsystem() const {
  for (const auto& [type, s] : *m_subsystems)
    if (type == std::type_index(typeid(T))) return static_cast<T*>(s);
  return nullptr;
}

template <class F>
void Engine::ForEachObject(F&& visit) const {
  const auto& objects = *m_objects;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    GameObject* go = objects[i].get();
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
