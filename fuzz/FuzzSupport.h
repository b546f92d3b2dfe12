#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace skyfare::fuzz {

/// A broken promise of the code under test: libFuzzer keeps the input that led here.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Log lines of bad input are expected by the thousand; writing them would only slow the run.
inline void QuietLog() {
  engine::Log::SetStderr(false);
  engine::Log::SetSink(nullptr);
}

}  // namespace skyfare::fuzz
