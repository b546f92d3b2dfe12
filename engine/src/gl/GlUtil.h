#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/math/Color.h"

namespace engine::detail {

/// GL takes offsets into bound buffers as pointers.
inline const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

/// RGBA8 in memory order (r in the lowest byte), for normalised unsigned-byte attributes.
inline std::uint32_t PackColor(Color c) {
  auto b = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

}  // namespace engine::detail
