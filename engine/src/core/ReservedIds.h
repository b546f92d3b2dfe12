#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace engine::detail {

/// Ids handed, in order, to objects copy-constructed while set (tree copies by Instantiate).
struct ReservedIds {
  std::vector<ObjectTable::Id> ids;
  std::size_t next = 0;
};
void ReserveIds(ReservedIds* reserved);

}  // namespace engine::detail
