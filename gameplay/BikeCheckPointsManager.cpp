#include "gameplay/BikeCheckPointsManager.h"

namespace Vesk {

void BikeCheckPointsManager::Awake() {
  if (!instance) instance = this;
}

}  // namespace Vesk
