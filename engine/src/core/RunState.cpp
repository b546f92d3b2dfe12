#include "core/RunState.h"

#include <vector>

namespace engine::detail {

namespace {

struct Hook {
  unsigned when;
  void (*reset)();
};

// Built on first use: hooks register from static objects of other files.
std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

}  // namespace

RunStateHook::RunStateHook(unsigned when, void (*reset)()) { Hooks().push_back(Hook{when, reset}); }

void ResetRunState(RunStatePoint point) {
  for (const Hook& h : Hooks())
    if (h.when & point) h.reset();
}

}  // namespace engine::detail
