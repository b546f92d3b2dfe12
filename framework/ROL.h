#pragma once

#include "engine/core/Component.h"

namespace Vesk {

/// The empty component under the "Pro" singleton variants.
class ROL : public engine::Behaviour {
 public:
  ROL() = default;
};

}  // namespace Vesk
