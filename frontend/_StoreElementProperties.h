#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vesk {

/// One vehicle of the store, in the order of the gameplay vehicle lists.
struct _StoreElementProperties {
  std::string _Name;
  /// Coins; a negative or non-finite price is taken as 0.
  float _Price = 0.0f;
  /// The model shown in the store.
  engine::Ref<engine::GameObject> _Element;
};

}  // namespace Vesk
