/*
 * Buttons of the gameplay menu: one enters the selection state through the registry, the other
 * logs its arguments.
 */
#include "menus/Gameplay.h"

#include "engine/core/Log.h"
#include "menus/MenuManager.h"

void Gameplay::Play() { MenuManager::Instance()->PushMenu(GameManager::GameState::SelectionScene); }

void Gameplay::OnFinishedTest(const std::string& abc, int a, const engine::Ref<engine::GameObject>& hello) {
  engine::Log::Info(abc + " and " + std::to_string(a));
  engine::Log::Info(hello->name);
}
