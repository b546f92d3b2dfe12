#pragma once

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace Vesk {

/// Turns three moments of the component's life into lists of calls, each run in the order added.
class OnEvent : public engine::Behaviour {
 public:
  /// Once, before the first frame.
  engine::Event<> start;
  /// On every enable, the first right after creation when the component starts enabled.
  engine::Event<> onEnable;
  /// On every disable, the last before destruction.
  engine::Event<> onDisable;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Vesk
