/*
 * Times start-up step by step, counting from the moment this file's statics are initialised. Marks
 * collect in a fixed array until the summary is taken; after that, or once the array is full,
 * further marks are dropped.
 */
#include "engine/core/StartupClock.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point g_loaded = Clock::now();

struct Step {
  const char* name;
  double endMs;
};

constexpr std::size_t kMaxSteps = 32;
std::array<Step, kMaxSteps> g_steps{};
std::size_t g_count = 0;
bool g_taken = false;

}  // namespace

double StartupClock::Milliseconds() {
  return std::chrono::duration<double, std::milli>(Clock::now() - g_loaded).count();
}

void StartupClock::Mark(const char* step) {
  if (g_taken || g_count == kMaxSteps) return;
  g_steps[g_count++] = {step, Milliseconds()};
}

std::string StartupClock::TakeSummary() {
  g_taken = true;
  std::string text;
  double previous = 0.0;
  char item[96];
  for (std::size_t i = 0; i < g_count; ++i) {
    // Prints each step's own length, not its end: ends at 12.0 and 30.5 give 12.0 and 18.5.
    std::snprintf(item, sizeof(item), "%s%s %.1f", i ? ", " : "", g_steps[i].name, g_steps[i].endMs - previous);
    text += item;
    previous = g_steps[i].endMs;
  }
  return text + " ms";
}

}  // namespace engine
