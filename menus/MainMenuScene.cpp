/*
 * The main menu shows the appreciation effect once at start and enters the selection state through
 * the registry when played. The rest writes to the log, including its back action, which replaces
 * the one in BaseMenu.
 */
#include "menus/MainMenuScene.h"

#include "engine/core/Log.h"
#include "engine/math/Vector3.h"
#include "menus/MenuManager.h"
#include "menus/ParticleManager.h"

namespace {
constexpr float kAppreciationSeconds = 5.0f;
}

void MainMenuScene::Start() {
  engine::Ref<ParticleManager> particles = ParticleManager::Instance();
  // Passing true shows a copy at the origin and destroys it after 5 seconds, so the Appreciation
  // object itself stays unchanged.
  particles->ShowParticle(particles->Appreciation, kAppreciationSeconds, engine::Vector3::Zero(), true);
}

void MainMenuScene::Update() { BaseMenu::Update(); }

void MainMenuScene::OnBackBtnPress() { engine::Log::Info(kCustomBackButtonLine); }

void MainMenuScene::Play() { MenuManager::Instance()->PushMenu(GameManager::GameState::SelectionScene); }

void MainMenuScene::OnFinishedTest(const std::string& abc, int a, const engine::Ref<engine::GameObject>& hello) {
  engine::Log::Info(abc + " and " + std::to_string(a));
  engine::Log::Info(hello->name);
}

void MainMenuScene::OnFinishedTest(const engine::Ref<engine::GameObject>& hello) { engine::Log::Info(hello->name); }
