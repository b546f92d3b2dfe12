/*
 * Remembers at start which scene came before; the back key then loads it again, or quits if there
 * was none.
 */
#include "game/scenes/LeaveOnBack.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"

namespace Vesk {

void LeaveOnBack::Start() { m_cameFrom = engine::SceneManager::GetPreviousScene(); }

void LeaveOnBack::Update() {
  if (!engine::Input::BackPressed()) return;
  if (m_cameFrom.IsValid())
    engine::SceneManager::LoadScene(m_cameFrom.name);
  else
    engine::Application::Quit();
}

}  // namespace Vesk
