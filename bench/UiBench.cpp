/*
 * Times the CPU cost of the UI for a screen of 200 labels, using the benchmark library. Two of the
 * three benchmarks build the same scene in a fresh engine, then time either the draw list build or
 * the pointer pass over it. The third appends equivalent quads and texts to a bare draw list, so
 * the gap between it and the first shows what finding and laying out the elements costs.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/SceneKit.h"

using namespace engine;

namespace {

// Keep this a multiple of ten: panels are counted by integer division, so 205 would still build 20
// panels and 200 labels.
constexpr int kLabels = 200;

// A HUD-like canvas: panels of ten labels each, in a grid over the reference canvas.
void BuildLabels(Canvas& canvas) {
  namespace Kit = Vesk::Kit;
  for (int p = 0; p < kLabels / 10; ++p) {
    // Five columns by four rows fill 1280 x 720. Panel 7 is in column 2, row 1, so it sits at
    // (512, 180).
    const Vector2 at{static_cast<float>(p % 5) * 256.0f, static_cast<float>(p / 5) * 180.0f};
    auto& panel = Kit::Panel({.name = "Panel" + std::to_string(p),
                              .parent = &canvas.transform(),
                              .layout = Kit::Layout::At({0, 0}, at, {256, 180}),
                              .color = Color(0, 0, 0, 0.3f)});
    for (int i = 0; i < 10; ++i) {
      // Each label takes a tenth of the panel height, from the top down: i = 3 spans anchors 0.6
      // to 0.7, which is 18 of 180 units.
      const float top = 1.0f - static_cast<float>(i) * 0.1f;
      Kit::Label({.name = "Label",
                  .parent = &panel.transform(),
                  .text = "Label " + std::to_string(p * 10 + i) + ": 12345 coins",
                  .layout = {.anchorMin = {0, top - 0.1f}, .anchorMax = {1, top}, .size = {-8, 0}},
                  .fontSize = 14,
                  .color = Color(0.196f, 0.196f, 0.196f),
                  .alignment = TextAnchor::UpperLeft});
    }
  }
}

// The UI pass's CPU side for 200 labels: layout, then the draw list.
void BM_UiBuildDrawList200Labels(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  BuildLabels(Vesk::Kit::Canvas());
  UiSystem& ui = UiSystem::Get();
  ui.BuildDrawList(1280, 720);  // warm: the list reaches its size
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    // The counter is a running total, so the difference across the call isolates what the build
    // itself allocated.
    const std::uint64_t before = skyfare::bench::AllocationCount();
    const UiDrawList& list = ui.BuildDrawList(1280, 720);
    allocations += skyfare::bench::AllocationCount() - before;
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(ui.BuildDrawList(1280, 720).items.size());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  Log::SetStderr(true);
}
BENCHMARK(BM_UiBuildDrawList200Labels)->Unit(benchmark::kMicrosecond);

// Baseline: the same items and strings appended to a draw list with nothing to find or lay out.
void BM_UiBaselineAppend200Labels(benchmark::State& state) {
  UiDrawList list;
  std::string texts[kLabels];
  // Strings are formatted before the timed loop, so their cost stays out of the baseline.
  for (int i = 0; i < kLabels; ++i) texts[i] = "Label " + std::to_string(i) + ": 12345 coins";
  for (auto _ : state) {
    list.Clear();
    for (int p = 0; p < kLabels / 10; ++p) {
      list.AddQuad(Rect(static_cast<float>(p), 0, 256, 180), Color(0, 0, 0, 0.3f));
      for (int i = 0; i < 10; ++i)
        list.AddText(Rect(static_cast<float>(i), 0, 248, 18), texts[p * 10 + i], 14, Color::Black(),
                     TextAnchor::UpperLeft);
    }
    benchmark::DoNotOptimize(list.items.data());
  }
}
BENCHMARK(BM_UiBaselineAppend200Labels)->Unit(benchmark::kMicrosecond);

// A pointer over the canvas every frame: the layout and hit test of AfterInput.
void BM_UiAfterInput200Labels(benchmark::State& state) {
  Log::SetStderr(false);
  Engine engine;
  ScriptedInput input;
  engine.input().AddSource(&input);
  Canvas& canvas = Vesk::Kit::Canvas();
  BuildLabels(canvas);
  Vesk::Kit::Button({.parent = &canvas.transform(), .layout = {}});
  input.SetPointer({640, 360});
  // Polled once, ahead of the loop, so the timing covers AfterInput alone with an unchanging
  // pointer.
  engine.input().Poll();
  UiSystem& ui = UiSystem::Get();
  for (auto _ : state) ui.AfterInput();
  // The input is declared after the engine and so destroyed first; removing it here keeps the
  // engine from holding a dangling pointer.
  engine.input().RemoveSource(&input);
  Log::SetStderr(true);
}
BENCHMARK(BM_UiAfterInput200Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
