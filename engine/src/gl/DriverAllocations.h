#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define SKYFARE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SKYFARE_LSAN 1
#endif
#endif

namespace engine::detail {

/// Mesa's EGL and llvmpipe keep allocations they never free: one-time set-up, and code compiled
/// for each shader variant at its first draw (seen with a bare SDL program too). While one of
/// these lives, the leak checker ignores new allocations; elsewhere it stays on.
class DriverAllocations {
 public:
#ifdef SKYFARE_LSAN
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  DriverAllocations() = default;
  ~DriverAllocations() = default;
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine::detail
