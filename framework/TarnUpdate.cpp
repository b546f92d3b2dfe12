#include "framework/TarnUpdate.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace Vesk {

TarnUpdate::TarnUpdate(engine::Component& mono) : mono(&mono) {}

TarnUpdate::~TarnUpdate() {
  // The registry may outlive the engine (it is held statically): then nothing runs any more.
  if (!engine::Engine::CurrentOrNull()) return;
  for (const auto& [delay, group] : updateCoroutines) StopGroup(group);
}

void TarnUpdate::DoUpdate(engine::Action action, float delay) {
  if (std::isnan(delay)) {
    engine::Log::Error("TarnUpdate: a repeating action needs a number of seconds, not NaN; ignored");
    return;
  }
  auto it = updateCoroutines.find(delay);
  if (it == updateCoroutines.end()) {
    // Recorded before the start, so the sequence finds its group from its first firing on.
    it = updateCoroutines.emplace(delay, UpdateData{}).first;
    it->second.action.Add(std::move(action));
    it->second.coroutine = mono->StartCoroutine(Repeat(delay));
    return;
  }
  it->second.action.Add(std::move(action));
  if (!mono->IsCoroutineRunning(it->second.coroutine))
    it->second.coroutine = mono->StartCoroutine(Repeat(delay));
}

void TarnUpdate::RemoveUpdate(const engine::Action& action, float delayRegistor) {
  auto it = updateCoroutines.find(delayRegistor);
  if (it == updateCoroutines.end()) return;
  if (!it->second.action.Remove(action)) return;
  if (!it->second.action.Empty()) return;
  StopGroup(it->second);
  updateCoroutines.erase(it);
}

void TarnUpdate::StopUpdate(float delayRegistor) {
  auto it = updateCoroutines.find(delayRegistor);
  if (it == updateCoroutines.end()) return;
  StopGroup(it->second);
  updateCoroutines.erase(it);
}

void TarnUpdate::StopGroup(const UpdateData& group) {
  if (engine::Component* runner = mono.get()) runner->StopCoroutine(group.coroutine);
}

engine::Coroutine TarnUpdate::Repeat(float delay) {
  for (;;) {
    co_await engine::WaitForFixedUpdate{};
    co_await engine::WaitForSeconds(delay);
    auto it = updateCoroutines.find(delay);
    if (it == updateCoroutines.end()) co_return;
    // The members of this moment: Invoke runs over a snapshot, so joins and removals made by the
    // actions take effect from the next firing.
    it->second.action.Invoke();
  }
}

}  // namespace Vesk
