#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace menus_detail {

/// Marks the end of an engine's run: the quit guards belong to the running engine (the
/// application's run), so a guard set during one run never leaks into the next engine of a
/// process that runs several, as the tests do. A guard records the run it was set in; this
/// subsystem, made when the first guard of a run is set, ends that run when its engine goes.
class RunEnd final : public engine::Subsystem {
 public:
  ~RunEnd() override { ++s_run; }
  /// The current run; a guard set in an earlier one no longer holds.
  static std::uint64_t Run() { return s_run; }
  /// Makes sure the running engine will end the current run when it goes.
  static void Watch() { engine::Engine::Current().GetSubsystem<RunEnd>(); }

 private:
  static inline std::uint64_t s_run = 1;
};

inline constexpr const char* kQuitWarningStart = "[Singleton] Instance '";
inline constexpr const char* kQuitWarningEnd = "' already destroyed on application quit. Won't create again - returning null.";
inline constexpr const char* kDuplicateError =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
    "scene might fix it.";
inline constexpr const char* kCreatedStart = "[Singleton] An instance of ";
inline constexpr const char* kCreatedMiddle = " is needed in the scene, so '";
inline constexpr const char* kCreatedEnd = "' was created and is kept across scene loads (DontDestroyOnLoad).";

}  // namespace menus_detail

/// The menu framework's component singleton: `T::Instance()` finds the one `T` in the loaded
/// scenes or creates a persistent one. Once any `T` component has been destroyed (taken to mean
/// the application is quitting) it hands out nothing for the rest of the run: the quit guard.
/// `T` derives from `Singleton<T>`; a subclass that declares its own `OnDestroy` replaces the
/// guard's hook.
template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The registered `T`, found or created first; absent once the quit guard is set, and then
  /// dereferencing it throws the engine's absent-reference error naming `T`.
  static engine::Ref<T> Instance();

  /// The quit guard of this closed type; never cleared during the run.
  static bool applicationIsQuitting() { return s_quittingRun == menus_detail::RunEnd::Run(); }

  /// Sets the quit guard.
  void OnDestroy() override {
    menus_detail::RunEnd::Watch();
    s_quittingRun = menus_detail::RunEnd::Run();
  }

 protected:
  Singleton() = default;
  Singleton(const Singleton&) = default;

 private:
  static inline engine::Ref<T> _instance;
  // Re-entrant: a creation step that asks for its own class again finds the component being made.
  static inline std::recursive_mutex _lock;
  // The run in which the quit guard was set; 0: never.
  static inline std::uint64_t s_quittingRun = 0;
};

template <class T>
engine::Ref<T> Singleton<T>::Instance() {
  // The type's name is only spelled out on the rare paths, so a registered lookup allocates nothing.
  if (applicationIsQuitting()) {
    engine::Log::Warning(menus_detail::kQuitWarningStart + engine::detail::SimpleTypeName(typeid(T)) +
                         menus_detail::kQuitWarningEnd);
    return {};
  }
  std::lock_guard<std::recursive_mutex> hold(_lock);
  if (!_instance) {
    const std::vector<T*> found = engine::FindObjectsOfType<T>();
    _instance = found.empty() ? nullptr : found.front();
    if (found.size() > 1) {
      engine::Log::Error(menus_detail::kDuplicateError);
      return _instance;
    }
    if (!_instance) {
      engine::GameObject& go = engine::GameObject::Create();
      T& created = go.AddComponent<T>();
      _instance = &created;
      const std::string typeName = engine::detail::SimpleTypeName(typeid(T));
      go.name = "(singleton) " + typeName;
      engine::Object::DontDestroyOnLoad(go);
      engine::Log::Info(menus_detail::kCreatedStart + typeName + menus_detail::kCreatedMiddle + go.name +
                        menus_detail::kCreatedEnd);
    }
  }
  return _instance;
}
