#pragma once

#include "engine/core/Component.h"

namespace Vesk {

/// Hook points for scene events around advertising; they do nothing.
class AdsListener : public engine::Behaviour {
 public:
  AdsListener() = default;
  AdsListener(const AdsListener&) = default;

  void RequestIntSelection() {}
  void RequestIntGameplay() {}
  void MainMenuPlay() {}
  void NextLevelSelectoion() {}
  void RequectRect() {}
  void CallingRect() {}
  void DestroyRect() {}
  void LevelFailed() {}
  void Pause() {}
  void LevelComplete() {}
};

}  // namespace Vesk
