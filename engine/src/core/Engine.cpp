/*
 * Runs the game loop and the lifecycle of objects, components and scenes. Engine is a thin face
 * over one EngineCore, whose Frame moves the clocks, polls input, runs due Starts, fixed steps,
 * Update, sequences, LateUpdate and rendering, then handles destruction and scene loads. Hooks may
 * create, disable or destroy things while lists are being walked, so removals leave null slots
 * until Compact and Refs are checked again after hooks. BeginDeferral and EndDeferral bracket bulk
 * creation, so that Awake waits until whole trees exist.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_map>

#include "core/EngineCore.h"
#include "core/GuardedCall.h"
#include "core/ReservedIds.h"
#include "core/RunState.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/StartupClock.h"
#include "engine/core/Store.h"
#include "engine/text/Text.h"
#include "input/AxisNames.h"

namespace engine {

using detail::EngineCore;

namespace {

// Parents come before their children; DestroyTree walks the result backwards to free children
// first.
void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* child : go.transform().children()) CollectTree(child->gameObject(), out);
}

}  // namespace

EngineCore::EngineCore(Engine& owner, EngineConfig config)
    : m_config(std::move(config)), m_time(owner.m_time) {
  // The Engine borrows these pointers; the core keeps ownership, so they are valid only while it
  // lives.
  owner.m_input = &m_input;
  owner.m_objects = &m_objects;
  owner.m_subsystems = &m_subsystems;
  // What the process keeps between engines that belongs to one game's run: an engine starts from
  // the defaults and leaves the defaults behind.
  detail::ResetRunState(detail::kAtEngineStart);
  detail::ResetAxisNames();
  m_store = std::make_unique<KeyValueStore>(m_config.storePath);
  owner.m_store = m_store.get();
  Store::Bind(m_store.get());
  StartupClock::Mark("store");
  m_objects.reserve(1024);
  for (auto& list : m_phases) list.reserve(1024);
  m_startQueue.reserve(256);
  m_pendingDestroy.reserve(64);
  // Set last, so a throw above leaves no pointer to a half-built core.
  s_current = this;
}

EngineCore::~EngineCore() = default;

void EngineCore::Shutdown() {
  // Objects go first, while every subsystem still exists for their OnDestroy.
  for (auto& go : m_objects)
    if (go && !go->transform().parent()) Destroy(*go);
  // Runs the queued destruction now, since no further frame will come to do it.
  ProcessDestroys();
  m_scheduler.StopAll();
  m_templates.clear();
  m_objects.clear();
  // The lookup list of raw pointers is cleared before the owners, which are then popped from the
  // back, so subsystems die in reverse order of adoption.
  m_subsystems.clear();
  while (!m_subsystemOwners.empty()) m_subsystemOwners.pop_back();
  // Flushed after the OnDestroy hooks, so what they wrote to the store is saved too.
  if (m_store) m_store->Flush();
  Store::Bind(nullptr);
  detail::ResetRunState(detail::kAtEngineEnd);
  detail::ResetAxisNames();
  s_current = nullptr;
  Engine::s_current = nullptr;
}

Subsystem& EngineCore::Adopt(std::type_index type, std::unique_ptr<Subsystem> subsystem) {
  // Taken before the move, which leaves the unique_ptr null.
  Subsystem& ref = *subsystem;
  m_subsystems.emplace_back(type, subsystem.get());
  m_subsystemOwners.push_back(std::move(subsystem));
  return ref;
}

// ---- the public face -----------------------------------------------------------------------

Engine::Engine(EngineConfig config) {
  if (Engine::s_current) throw std::logic_error("only one engine may run at a time");
  Engine::s_current = this;
  try {
    m_core = std::make_unique<EngineCore>(*this, std::move(config));
  } catch (...) {
    // A constructor that throws gets no destructor call, so the pointer has to be cleared here or
    // no later engine could start.
    Engine::s_current = nullptr;
    throw;
  }
}

Engine::~Engine() {
  // Torn down while the core is still reachable: OnDestroy hooks may use the engine.
  m_core->Shutdown();
}

void Engine::NoEngine() { throw std::logic_error("no engine is running"); }

void Engine::Frame() { m_core->Frame(); }
void Engine::Frame(float realSeconds) { m_core->Frame(realSeconds); }
void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) m_core->Frame();
}
void Engine::RunSeconds(float seconds) {
  // The small allowance stops rounding in the summed frame times from costing an extra frame: from
  // zero, steps of 0.25 reach one second in 4 frames.
  double end = m_time.realtimeSinceStartup + seconds - 1e-9;
  while (m_time.realtimeSinceStartup < end) m_core->Frame();
}
void Engine::LoadFirstScene() { m_core->LoadFirstScene(); }
void Engine::LoadSceneNow(std::string_view name) { m_core->LoadSceneNow(name); }
const EngineConfig& Engine::config() const { return m_core->config(); }
Subsystem& Engine::Adopt(std::type_index type, std::unique_ptr<Subsystem> subsystem) {
  return m_core->Adopt(type, std::move(subsystem));
}
std::size_t Engine::ObjectCount() const { return m_core->ObjectCount(); }
std::uint64_t Engine::StartsRun() const { return m_core->StartsRun(); }
int Engine::AddToBuild(std::string name, SceneBuilder builder) {
  return m_core->AddToBuild(std::move(name), std::move(builder));
}
void Engine::AddExtraScene(std::string name, SceneBuilder builder) {
  m_core->AddExtraScene(std::move(name), std::move(builder));
}
int Engine::BuildCount() const { return m_core->BuildCount(); }
std::string Engine::BuildName(int index) const { return m_core->BuildName(index); }
std::vector<std::string> Engine::SceneNames() const { return m_core->SceneNames(); }
void Engine::RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> async) {
  m_core->RequestLoad(name, std::move(async));
}
void Engine::RequestLoad(int index, std::shared_ptr<AsyncOperation> async) {
  m_core->RequestLoad(index, std::move(async));
}
const Scene& Engine::activeScene() const { return m_core->activeScene(); }
const Scene& Engine::previousScene() const { return m_core->previousScene(); }

// ---- frame ---------------------------------------------------------------------------------

void EngineCore::Frame() {
  // A virtual clock advances by the configured step however long the frame really took.
  if (m_config.virtualClock) return Frame(m_config.frameTime);
  auto now = std::chrono::steady_clock::now();
  float seconds = std::chrono::duration<float>(now - m_lastFrame).count();
  m_lastFrame = now;
  Frame(seconds);
}

void EngineCore::Frame(float realSeconds) {
  TimeState& t = m_time;
  // A negative step counts as 0 and a long stall is capped, which also limits how many fixed steps
  // follow. Only realtimeSinceStartup takes the uncapped length.
  t.unscaledDeltaTime = std::min(std::max(realSeconds, 0.0f), TimeState::kMaxDeltaTime);
  t.realtimeSinceStartup += std::max(realSeconds, 0.0f);
  t.unscaledTime += t.unscaledDeltaTime;
  // With timeScale 0, game time and the fixed steps stand still while the unscaled clocks and
  // Update go on.
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  ++t.frameCount;
  // Set before the frame's hooks run, so the scheduler already holds this frame's times when they
  // start sequences.
  m_scheduler.SetClocks(t.time, t.realtimeSinceStartup, t.frameCount);

  m_input.Poll();
  // By index, because a hook may adopt another subsystem and make the vector reallocate.
  for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i].second->AfterInput();
  // Runs before the phases, which skip components that have not started.
  RunStarts();

  m_accumulator += t.deltaTime;
  // Time left over carries to the next frame: a deltaTime of 0.05 with a step of 0.02 gives two
  // steps and keeps 0.01. The step must be above zero for the loop to end.
  while (m_accumulator >= t.fixedDeltaTime) {
    m_accumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    RunPhase(0, "FixedUpdate", &Component::FixedUpdate);
    for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i].second->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
    m_scheduler.ResumeFixedStep();
  }

  RunPhase(1, "Update", &Component::Update);
  // Sequences resume between the two phases, so LateUpdate sees what they changed.
  m_scheduler.ResumeFrame(t.time, t.realtimeSinceStartup, t.frameCount);
  RunPhase(2, "LateUpdate", &Component::LateUpdate);
  for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i].second->Render();
  EndOfFrame();
}

namespace {

void SafeCall(Component& c, const char* hook, void (Component::*call)()) {
  detail::GuardedCall(hook, c, [&] { (c.*call)(); });
}

}  // namespace

void EngineCore::RunStarts() {
  // Entries left from the last pass are all disabled: only an enable can make one due.
  if (!m_startsDue) return;
  m_startsDue = false;
  // The count is fixed here because a Start may enable other components and append to the queue.
  const std::size_t count = m_startQueue.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = m_startQueue[i].get();
    // Drops entries whose component is gone or has already started.
    if (!c || c->m_started) continue;
    if (!c->m_enabledState) {
      // A disabled component keeps its place and its queued flag, so enabling it later does not
      // add a second entry.
      m_startQueue[kept++] = m_startQueue[i];
      continue;
    }
    // Flags change before the hook, so a Start that toggles its own component is not queued again.
    c->m_started = true;
    c->m_startQueued = false;
    ++m_startsRun;
    SafeCall(*c, "Start", &Component::Start);
  }
  // Components queued by the Starts above wait for the next frame.
  std::size_t added = m_startQueue.size() - count;
  // Closes the gap left by finished entries: with count 5, kept 2 and added 3, entries 5 to 7 move
  // to 2 to 4 and the size becomes 5.
  for (std::size_t i = 0; i < added; ++i) m_startQueue[kept + i] = m_startQueue[count + i];
  m_startQueue.resize(kept + added);
}

void EngineCore::RunPhase(int phase, const char* hook, void (Component::*call)()) {
  // By index: hooks may add components, which append to this list.
  std::vector<Component*>& list = m_phases[static_cast<std::size_t>(phase)];
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Null slots come from Delist. A component added during the phase is reached but skipped, as
    // it has not started yet.
    if (c && c->m_enabledState && c->m_started) SafeCall(*c, hook, call);
  }
}

// Bit p of m_hooks picks list p, so a mask of 5 joins FixedUpdate and LateUpdate but not Update.
// The position is kept so Delist needs no search.
void EngineCore::Enlist(Component& c) {
  for (std::size_t p = 0; p < m_phases.size(); ++p) {
    if (!(c.m_hooks & (1u << p))) continue;
    c.m_phaseIndex[p] = static_cast<std::int32_t>(m_phases[p].size());
    m_phases[p].push_back(&c);
  }
}

void EngineCore::Delist(Component& c) {
  for (std::size_t p = 0; p < m_phases.size(); ++p) {
    std::int32_t i = c.m_phaseIndex[p];
    if (i >= 0 && static_cast<std::size_t>(i) < m_phases[p].size() && m_phases[p][i] == &c) {
      // The slot is nulled, not erased, since erasing would shift entries under a RunPhase that is
      // still walking the list.
      m_phases[p][i] = nullptr;
      m_needsCompact = true;
    }
    c.m_phaseIndex[p] = -1;
  }
}

// The order matters: hooks run by the destroys may still write to the store before it is flushed
// or ask for a scene before the load is looked at.
void EngineCore::EndOfFrame() {
  ProcessDestroys();
  if (m_store) m_store->Flush();
  if (m_pendingLoad.entry) {
    // A load without an async handle happens at the end of this frame. With one and
    // asyncLoadFrames of 3, progress reads 0.3, then 0.6, and the third frame swaps the scene.
    if (m_pendingLoad.async && --m_pendingLoad.framesLeft > 0) {
      float total = static_cast<float>(std::max(m_config.asyncLoadFrames, 1));
      m_pendingLoad.async->progress =
          std::min(0.9f, 0.9f * (1.0f - static_cast<float>(m_pendingLoad.framesLeft) / total));
    } else {
      PendingLoad load = std::move(m_pendingLoad);
      // Moving copies the raw entry pointer, so this reset is what empties the slot. It comes
      // before ReplaceScene so that a load requested by the hooks or the builder is kept.
      m_pendingLoad = {};
      ReplaceScene(*load.entry);
      // Marked done only once the new scene has been built.
      if (load.async) {
        load.async->progress = 1.0f;
        load.async->isDone = true;
      }
    }
  }
  if (m_needsCompact) Compact();
}

// Entries move and indices change, so no caller may be walking these lists.
void EngineCore::Compact() {
  m_needsCompact = false;
  for (std::size_t p = 0; p < m_phases.size(); ++p) {
    std::vector<Component*>& list = m_phases[p];
    std::size_t w = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      // Stored positions must follow each move, or Delist would no longer find the component.
      list[i]->m_phaseIndex[p] = static_cast<std::int32_t>(w);
      list[w++] = list[i];
    }
    list.resize(w);
  }
  for (auto* list : {&m_objects, &m_templates}) {
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    // ReleaseObject looks objects up by this index.
    for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->m_listIndex = i;
  }
}

// ---- objects -------------------------------------------------------------------------------

GameObject& EngineCore::CreateObject(std::string name, Transform* parent, Membership membership) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& go = *owned;
  // Creation order is how EndDeferral tells new objects from old ones.
  go.m_creationOrder = m_nextCreation++;
  go.m_transform->m_gameObject = &go;
  // A parent overrides the requested membership, so a child of a template is a template too.
  if (parent) membership = parent->gameObject().m_membership;
  go.m_membership = membership;
  auto& list = membership == Membership::Template ? m_templates : m_objects;
  go.m_listIndex = list.size();
  list.push_back(std::move(owned));
  if (parent) {
    go.m_transform->m_parent = parent;
    parent->m_children.push_back(go.m_transform);
  }
  // While deferred, activation is left to EndDeferral.
  if (!Deferred(go)) Refresh(go);
  return go;
}

// Takes ownership, then brings the component up to its object's state. The cloner is stored for
// Instantiate, which copies components through it.
Component& EngineCore::Attach(GameObject& go, std::unique_ptr<Component> component, detail::Cloner cloner) {
  Component& c = *component;
  c.m_gameObject = &go;
  c.m_cloner = cloner;
  go.m_components.push_back(std::move(component));
  // Templates exist to be copied: their components join no phase list and get no hooks.
  if (go.m_membership == Membership::Template) return c;
  Enlist(c);
  if (go.m_activeInHierarchy && !Deferred(go)) {
    AwakeComponent(c);
    // Checked again because Awake may have deactivated the object.
    if (go.m_activeInHierarchy) EnableComponent(c);
  }
  return c;
}

void EngineCore::AwakeComponent(Component& c) {
  if (c.m_awoken) return;
  // Set before the hook, so Awake cannot run twice if it causes another activation.
  c.m_awoken = true;
  SafeCall(c, "Awake", &Component::Awake);
}

void EngineCore::EnableComponent(Component& c) {
  if (c.m_enabledState || !c.IsEnabled() || c.IsDestroyPending()) return;
  // Keeps Awake ahead of OnEnable on every path that leads here.
  if (!c.m_awoken) AwakeComponent(c);
  c.m_enabledState = true;
  if (!c.m_started) {
    // Set even when the component is already queued: RunStarts skips its pass without it, and an
    // entry kept while disabled would never start.
    m_startsDue = true;
    if (!c.m_startQueued) {
      c.m_startQueued = true;
      m_startQueue.emplace_back(&c);
    }
  }
  SafeCall(c, "OnEnable", &Component::OnEnable);
}

void EngineCore::DisableComponent(Component& c, bool stopSequences) {
  // Done before the early return, so deactivating an object also stops the sequences of components
  // that were already disabled. SetEnabled passes false and leaves them running.
  if (stopSequences) m_scheduler.StopOwned(c, false);
  if (!c.m_enabledState) return;
  c.m_enabledState = false;
  SafeCall(c, "OnDisable", &Component::OnDisable);
}

// Compares the state the object should have with the one it has, and runs hooks only on a
// difference. A template is never active.
void EngineCore::Refresh(GameObject& go) {
  Transform* parent = go.m_transform->m_parent;
  bool parentActive = parent ? parent->gameObject().m_activeInHierarchy : true;
  bool now = go.m_membership != Membership::Template && go.m_activeSelf && parentActive;
  if (now == go.m_activeInHierarchy) return;
  if (now) {
    Activate(go);
  } else {
    Deactivate(go);
  }
}

void EngineCore::Activate(GameObject& go) {
  // Set before the hooks, so they see the new state and a nested Refresh finds nothing to do.
  go.m_activeInHierarchy = true;
  Ref<GameObject> self(go);
  // Hooks may change the object; index loops and re-checks keep this safe.
  for (std::size_t i = 0; i < go.m_components.size() && self && go.m_activeInHierarchy; ++i) {
    Component& c = *go.m_components[i];
    if (&c == go.m_transform) continue;
    AwakeComponent(c);
    if (self && go.m_activeInHierarchy) EnableComponent(c);
  }
  // A hook destroyed the object, so its children must not be touched through it.
  if (!self) return;
  RefreshChildren(go, true);
}

void EngineCore::Deactivate(GameObject& go) {
  go.m_activeInHierarchy = false;
  Ref<GameObject> self(go);
  // Stops as soon as a hook turns the object back on, since that nested Activate has taken over.
  for (std::size_t i = 0; i < go.m_components.size() && self && !go.m_activeInHierarchy; ++i) {
    Component& c = *go.m_components[i];
    if (&c == go.m_transform) continue;
    DisableComponent(c, true);
  }
  if (!self) return;
  RefreshChildren(go, false);
}

void EngineCore::RefreshChildren(GameObject& go, bool active) {
  // A snapshot of the children, as hooks may reparent or destroy them, on one stack shared by
  // the nested calls: each pushes above the range below it and trims back to where it began, so
  // (de)activating a tree allocates nothing once the stack has grown to the deepest one.
  const std::size_t begin = m_childSnapshot.size();
  struct Trim {
    std::vector<Transform*>& stack;
    std::size_t to;
    ~Trim() { stack.resize(to); }
  } trim{m_childSnapshot, begin};
  const std::vector<Transform*>& children = go.m_transform->m_children;
  m_childSnapshot.insert(m_childSnapshot.end(), children.begin(), children.end());
  const std::size_t end = m_childSnapshot.size();
  Ref<GameObject> self(go);
  // Read by index, as nested calls may reallocate the stack. If a hook flips go's state, the
  // remaining children are skipped here.
  for (std::size_t i = begin; i < end; ++i) {
    Ref<Transform> alive(m_childSnapshot[i]);
    if (alive && self && go.m_activeInHierarchy == active) Refresh(alive->gameObject());
  }
}

// Stores the object's own wish even when an inactive parent hides it; the wish takes effect once
// the parent becomes active.
void EngineCore::SetActive(GameObject& go, bool value) {
  if (go.m_activeSelf == value) return;
  go.m_activeSelf = value;
  if (!Deferred(go)) Refresh(go);
}

void EngineCore::SetEnabled(Behaviour& b, bool value) {
  if (b.m_enabled == value) return;
  b.m_enabled = value;
  // On an inactive or deferred object the flag is enough: activation reads it later.
  if (!b.m_gameObject || !b.m_gameObject->m_activeInHierarchy || Deferred(*b.m_gameObject)) return;
  if (value) {
    EnableComponent(b);
  } else {
    DisableComponent(b, false);
  }
}

// An object moved under a parent takes that parent's membership, and its active state may change
// with the new ancestors.
void EngineCore::Reparented(GameObject& go) {
  Transform* parent = go.m_transform->m_parent;
  if (parent && parent->gameObject().m_membership != go.m_membership)
    SetMembership(go, parent->gameObject().m_membership);
  if (!Deferred(go)) Refresh(go);
}

void EngineCore::SetMembership(GameObject& go, Membership m) {
  // Only scene and persistent objects move between the two; templates stay templates.
  if (go.m_membership == Membership::Template || m == Membership::Template) return;
  go.m_membership = m;
  for (Transform* child : go.m_transform->m_children) SetMembership(child->gameObject(), m);
}

// Accepts a game object or a component, for which the owning object is used.
void EngineCore::DontDestroyOnLoad(Object& object) {
  auto* go = dynamic_cast<GameObject*>(&object);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(&object)) go = c->m_gameObject;
  if (!go) return;
  if (go->m_membership == Membership::Template) {
    Log::Warning("DontDestroyOnLoad ignored for the template '" + go->name + "'");
    return;
  }
  // The whole tree is moved from its root, because a persistent child under a scene root would be
  // destroyed along with it.
  SetMembership(go->transform().root().gameObject(), Membership::Persistent);
}

// Only marks and queues: the object stays usable until ProcessDestroys, and repeated calls change
// nothing.
void EngineCore::Destroy(Object& object) {
  if (object.m_destroyPending) return;
  if (auto* t = dynamic_cast<Transform*>(&object)) {
    Log::Error("Cannot destroy the Transform of '" + t->gameObject().name +
               "'; destroy the game object instead");
    return;
  }
  object.m_destroyPending = true;
  m_pendingDestroy.emplace_back(&object);
}

void EngineCore::DestroyImmediate(Object& object) {
  if (dynamic_cast<Transform*>(&object)) {
    Destroy(object);  // logs the refusal
    return;
  }
  // If the object was also queued, its Ref there reads null later and is skipped.
  object.m_destroyPending = true;
  DestroyNow(object);
}

void EngineCore::ProcessDestroys() {
  // OnDestroy may destroy more: loop until nothing is pending.
  while (!m_pendingDestroy.empty()) {
    // Swapping lets OnDestroy queue more work without disturbing the list being walked, and both
    // vectors keep their capacity.
    m_destroying.swap(m_pendingDestroy);
    for (const Ref<Object>& r : m_destroying)
      if (Object* o = r.get()) DestroyNow(*o);
    m_destroying.clear();
  }
}

void EngineCore::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyTree(*go);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    DestroyComponentNow(*c);
  }
}

// Works in whole passes over the tree: mark, disable, OnDestroy, free. Each OnDisable therefore
// runs before the first OnDestroy, and hooks find the tree's other objects still there.
void EngineCore::DestroyTree(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  std::vector<Ref<Component>> components;
  for (GameObject* go : tree) {
    // EnableComponent refuses components marked this way, so hooks cannot switch dying ones back
    // on.
    go->m_destroyPending = true;
    for (auto& c : go->m_components) components.emplace_back(c.get());
  }
  for (const Ref<Component>& r : components)
    if (Component* c = r.get()) {
      c->m_destroyPending = true;
      DisableComponent(*c, false);
      m_scheduler.StopOwned(*c, true);
    }
  // A component that never woke gets no OnDestroy.
  for (const Ref<Component>& r : components)
    if (Component* c = r.get(); c && c->m_awoken) SafeCall(*c, "OnDestroy", &Component::OnDestroy);
  // Hooks may have added children: collect again before freeing.
  Ref<GameObject> alive(root);
  if (!alive) return;
  tree.clear();
  CollectTree(root, tree);
  // Unlinked first, so the surviving parent is not left with a pointer to a freed child.
  root.m_transform->DetachFromParent();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) ReleaseObject(**it);
}

void EngineCore::ReleaseObject(GameObject& go) {
  for (auto& c : go.m_components) {
    // Stops whatever the OnDestroy hooks started after the earlier pass.
    m_scheduler.StopOwned(*c, true);
    Delist(*c);
  }
  m_needsCompact = true;
  // Children were released first; cut links so the destructor does not walk them.
  go.m_transform->m_children.clear();
  go.m_transform->m_parent = nullptr;
  auto& list = go.m_membership == Membership::Template ? m_templates : m_objects;
  // The stored index gives a direct hit; the scan is for an index that no longer points at this
  // object.
  if (go.m_listIndex < list.size() && list[go.m_listIndex].get() == &go) {
    // Frees the object but keeps its slot, so loops over the list stay valid until Compact.
    list[go.m_listIndex].reset();
  } else {
    for (auto& owned : list)
      if (owned.get() == &go) owned.reset();
  }
}

void EngineCore::DestroyComponentNow(Component& c) {
  GameObject* go = c.m_gameObject;
  Ref<Component> alive(c);
  c.m_destroyPending = true;
  DisableComponent(c, false);
  m_scheduler.StopOwned(c, true);
  if (alive && c.m_awoken) SafeCall(c, "OnDestroy", &Component::OnDestroy);
  // OnDestroy may have destroyed the component or its whole object, in which case nothing is left
  // to unlink.
  if (!alive || !go) return;
  m_scheduler.StopOwned(c, true);  // again: OnDestroy may have started sequences
  // Must precede the erase, which frees the component the phase lists still point to.
  Delist(c);
  auto& list = go->m_components;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      list.erase(it);
      break;
    }
  }
}

// Counts scene and persistent objects, not templates, and skips slots waiting for Compact.
std::size_t EngineCore::ObjectCount() const {
  std::size_t n = 0;
  for (const auto& go : m_objects)
    if (go) ++n;
  return n;
}

// ---- instantiate ---------------------------------------------------------------------------

namespace {

// Turns ids inside a copied tree into those of the copies. Ids outside the tree pass through, so a
// copy still refers to the same outside object as its source.
class TreeRemap final : public detail::RefRemap {
 public:
  std::unordered_map<std::uint32_t, detail::ObjectTable::Id> map;
  detail::ObjectTable::Id Map(detail::ObjectTable::Id id) const override {
    auto it = map.find(id.index);
    // The map is keyed by index alone, so an id that no longer resolves is handed back instead of
    // being matched.
    if (it == map.end() || detail::ObjectTable::Get(id) == nullptr) return id;
    return it->second;
  }
};

struct CopyPair {
  const GameObject* source;
  GameObject* copy;
};

}  // namespace

void EngineCore::BeginDeferral() {
  // Only the outermost call records where the new objects begin, so an Instantiate within a scene
  // builder joins the builder's batch.
  if (m_deferDepth++ == 0) m_deferFrom = m_nextCreation;
}

void EngineCore::EndDeferral() {
  if (--m_deferDepth > 0) return;
  std::uint32_t from = m_deferFrom;
  // Roots of what was created first; each activation cascades to its children.
  std::vector<Ref<GameObject>> created;
  // Gathered as Refs before any activation, because hooks may add to m_objects or destroy objects
  // on the list.
  for (auto& go : m_objects)
    if (go && go->m_creationOrder >= from) created.emplace_back(go.get());
  for (const Ref<GameObject>& r : created) {
    GameObject* go = r.get();
    if (!go) continue;
    Transform* parent = go->m_transform->m_parent;
    if (parent && parent->gameObject().m_creationOrder >= from) continue;
    // Starting from inactive makes Refresh run the full activation for objects that should be
    // active.
    go->m_activeInHierarchy = false;
    Refresh(*go);
  }
}

// Copies a tree in passes: objects first, then ids, then components, which are attached at the
// end. Deferral holds back Awake until everything is in place, so hooks never see a half-copied
// tree.
GameObject& EngineCore::Instantiate(const GameObject& original, Transform* parent) {
  BeginDeferral();
  std::vector<CopyPair> pairs;
  TreeRemap remap;
  // Pass 1: the object tree with its transforms.
  struct Builder {
    EngineCore& engine;
    std::vector<CopyPair>& pairs;
    TreeRemap& remap;
    GameObject& Copy(const GameObject& src, Transform* into) {
      // With no parent the copy belongs to the scene, even when the original is a template or
      // persistent.
      Membership m = into ? into->gameObject().m_membership : Membership::Scene;
      GameObject& dst = engine.CreateObject(src.name, into, m);
      dst.m_tag = src.m_tag;
      dst.m_layer = src.m_layer;
      dst.m_activeSelf = src.m_activeSelf;
      Transform& st = *src.m_transform;
      Transform& dt = *dst.m_transform;
      dt.m_localPosition = st.m_localPosition;
      dt.m_localRotation = st.m_localRotation;
      dt.m_localScale = st.m_localScale;
      // Object and transform are mapped separately, since a Ref may point to either.
      remap.map[src.id().index] = dst.id();
      remap.map[st.id().index] = dt.id();
      pairs.push_back({&src, &dst});
      for (Transform* child : st.m_children) Copy(child->gameObject(), &dt);
      return dst;
    }
  };
  Builder builder{*this, pairs, remap};
  GameObject& root = builder.Copy(original, parent);
  if (!parent) root.m_transform->MarkChanged();

  // Pass 2: reserve the components' ids so Refs between them can be remapped while copying.
  detail::ReservedIds reserved;
  for (const CopyPair& p : pairs)
    for (const auto& c : p.source->m_components)
      if (c.get() != p.source->m_transform) {
        // All ids exist before the first copy, so a component can refer to one that is copied
        // after it.
        detail::ObjectTable::Id id = detail::ObjectTable::Reserve();
        remap.map[c->id().index] = id;
        reserved.ids.push_back(id);
      }

  // Pass 3: copy the components in the same order.
  std::vector<std::pair<GameObject*, std::unique_ptr<Component>>> copies;
  // Kept so a surrounding remap is restored afterwards.
  const detail::RefRemap* previous = detail::RefRemap::active;
  detail::RefRemap::active = &remap;
  detail::ReserveIds(&reserved);
  try {
    for (const CopyPair& p : pairs)
      for (const auto& c : p.source->m_components)
        if (c.get() != p.source->m_transform) {
          std::size_t before = reserved.next;
          auto copy = c->m_cloner(*c);
          // Ids are taken in order, so one copy that took none would shift all the later ones and
          // their Refs would point to the wrong components.
          if (reserved.next == before) throw std::logic_error(c->TypeName() + " copy did not take its id");
          copy->m_cloner = c->m_cloner;
          copy->m_hooks = c->m_hooks;
          copies.emplace_back(p.copy, std::move(copy));
        }
  } catch (...) {
    detail::ReserveIds(nullptr);
    detail::RefRemap::active = previous;
    // Ids before next belong to copies already made; the rest were never taken and are given back.
    for (std::size_t i = reserved.next; i < reserved.ids.size(); ++i)
      detail::ObjectTable::Release(reserved.ids[i]);
    // Balances BeginDeferral, without which later objects would never activate.
    EndDeferral();
    throw;
  }
  detail::ReserveIds(nullptr);
  detail::RefRemap::active = previous;
  for (auto& [go, c] : copies) {
    // Read ahead of the call, because c is moved from among its arguments and their order is not
    // fixed.
    detail::Cloner cloner = c->m_cloner;
    Attach(*go, std::move(c), cloner);
  }
  EndDeferral();
  return root;
}

// ---- scenes --------------------------------------------------------------------------------

int EngineCore::AddToBuild(std::string name, SceneBuilder builder) {
  int index = static_cast<int>(m_build.size());
  m_build.push_back(SceneEntry{std::move(name), index, std::move(builder)});
  return index;
}

// Extra scenes carry index -1, so they load by name and not by number.
void EngineCore::AddExtraScene(std::string name, SceneBuilder builder) {
  m_extra.push_back(std::make_unique<SceneEntry>(SceneEntry{std::move(name), -1, std::move(builder)}));
}

std::string EngineCore::BuildName(int index) const {
  return index >= 0 && index < BuildCount() ? m_build[index].name : std::string();
}

std::vector<std::string> EngineCore::SceneNames() const {
  std::vector<std::string> names;
  names.reserve(m_build.size() + m_extra.size());
  for (const SceneEntry& e : m_build) names.push_back(e.name);
  for (const auto& e : m_extra) names.push_back(e->name);
  return names;
}

// Case is ignored, and a build scene wins over an extra one of the same name.
const EngineCore::SceneEntry* EngineCore::FindScene(std::string_view name) const {
  for (const SceneEntry& e : m_build)
    if (EqualsIgnoreCase(e.name, name)) return &e;
  for (const auto& e : m_extra)
    if (EqualsIgnoreCase(e->name, name)) return e.get();
  return nullptr;
}

// Only records the request, which EndOfFrame carries out. A later valid request replaces an
// earlier one; an unknown name leaves it in place.
void EngineCore::RequestLoad(std::string_view name, std::shared_ptr<AsyncOperation> async) {
  const SceneEntry* entry = FindScene(name);
  if (!entry) {
    Log::Error("Scene '" + std::string(name) + "' is not in the build list");
    return;
  }
  m_pendingLoad = PendingLoad{entry, std::move(async), std::max(m_config.asyncLoadFrames, 1)};
}

void EngineCore::RequestLoad(int index, std::shared_ptr<AsyncOperation> async) {
  if (index < 0 || index >= BuildCount()) {
    Log::Error("Scene index " + std::to_string(index) + " is not in the build list");
    return;
  }
  m_pendingLoad = PendingLoad{&m_build[index], std::move(async), std::max(m_config.asyncLoadFrames, 1)};
}

// Swaps scenes at once, in a fixed order: subsystems are told, old objects go, run state is reset,
// then the builder fills the new scene.
void EngineCore::ReplaceScene(const SceneEntry& entry) {
  for (std::size_t i = 0; i < m_subsystems.size(); ++i) m_subsystems[i].second->BeforeSceneUnload();
  // The old scene's objects go while it is still the active scene.
  for (auto& go : m_objects)
    if (go && go->m_membership == Membership::Scene && !go->transform().parent()) Destroy(*go);
  ProcessDestroys();
  Compact();
  // Lighting and fog belong to the scene: each one starts from the defaults, window or not.
  detail::ResetRunState(detail::kAtSceneLoad);
  m_previousScene = m_activeScene;
  m_activeScene = Scene{entry.name, entry.buildIndex};
  // No Awake runs until the builder has finished, so hooks can find any object of the scene.
  BeginDeferral();
  try {
    if (entry.builder) entry.builder();
  } catch (const std::exception& e) {
    Log::Error("Building scene '" + entry.name + "' failed: " + e.what());
  }
  // Runs after a failed build too, so the objects made before the exception still activate.
  EndDeferral();
}

void EngineCore::LoadFirstScene() {
  if (m_build.empty()) throw std::logic_error("the build list is empty");
  ReplaceScene(m_build.front());
}

// Loads immediately where RequestLoad waits for the end of the frame, and throws on an unknown
// name where RequestLoad logs.
void EngineCore::LoadSceneNow(std::string_view name) {
  const SceneEntry* entry = FindScene(name);
  if (!entry) throw std::invalid_argument("unknown scene '" + std::string(name) + "'");
  ReplaceScene(*entry);
}

}  // namespace engine
