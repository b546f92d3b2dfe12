/*
 * Static calls that register scenes with the current engine and ask it to load them, keeping no
 * state of their own. Loads by name or by index go down the same request path, with or without an
 * operation object.
 */
#include "engine/core/SceneManager.h"

#include <memory>

#include "engine/core/Engine.h"

namespace engine {

int SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
  return Engine::Current().AddToBuild(std::move(name), std::move(builder));
}
void SceneManager::AddExtra(std::string name, SceneBuilder builder) {
  Engine::Current().AddExtraScene(std::move(name), std::move(builder));
}
int SceneManager::sceneCountInBuildSettings() { return Engine::Current().BuildCount(); }
std::string SceneManager::NameOfBuildIndex(int index) { return Engine::Current().BuildName(index); }
// Null means that no operation object goes with this load.
void SceneManager::LoadScene(std::string_view name) { Engine::Current().RequestLoad(name, nullptr); }
void SceneManager::LoadScene(int index) { Engine::Current().RequestLoad(index, nullptr); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  // Shared ownership keeps the operation valid for as long as the caller holds it.
  auto op = std::make_shared<AsyncOperation>();
  Engine::Current().RequestLoad(name, op);
  return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncOperation>();
  Engine::Current().RequestLoad(index, op);
  return op;
}
const Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
const Scene& SceneManager::GetPreviousScene() { return Engine::Current().previousScene(); }

}  // namespace engine
