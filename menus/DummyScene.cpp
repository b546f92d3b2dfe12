/*
 * Keeps the base back-key test but replaces its navigation with logging.
 */
#include "menus/DummyScene.h"

#include "engine/core/Log.h"

void DummyScene::Update() { HandleBackKey(); }

void DummyScene::OnBackBtnPress() { engine::Log::Info(kCustomBackButtonLine); }
