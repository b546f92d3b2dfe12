#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace skyfare::test {

/// Window pixels per reference unit of what `t` is drawn on: the scale of its outermost canvas.
inline float ScaleOf(const engine::Transform& t, int width, int height) {
  const engine::Canvas* outermost = nullptr;
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (const auto* c = p->gameObject().GetComponent<engine::Canvas>()) outermost = c;
  return engine::Canvas::ScaleFactor(width, height, outermost && outermost->followsShape);
}

struct LayoutRules {
  /// Every element with a rectangle stays in the window, not only the buttons.
  bool everyRect = false;
  /// In a window taller than wide, no text is drawn smaller than this many pixels.
  float minTallText = 0.0f;
};

/// What is wrong with the layout of the active elements under `root` (all of the scene when null) in
/// a window of `width` x `height`: a text line wider than its box or a block taller than it, a
/// button (or any element) leaving the window, a text too small in a tall window. Lays out first.
inline std::vector<std::string> LayoutFaults(int width, int height, LayoutRules rules = {},
                                             const engine::Transform* root = nullptr) {
  std::vector<std::string> out;
  engine::UiSystem::Get().Layout(width, height);
  const std::string where = " at " + std::to_string(width) + "x" + std::to_string(height);
  auto check = [&](engine::GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if (root && &go.transform() != root && !go.transform().IsChildOf(*root)) return;
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (rect && (rules.everyRect || go.GetComponent<engine::Button>())) {
      const engine::Rect r = rect->screenRect();
      if (r.xMin() < -0.5f || r.yMin() < -0.5f || r.xMax() > width + 0.5f || r.yMax() > height + 0.5f)
        out.push_back(go.name + " leaves the window" + where);
    }
    const auto* t = go.GetComponent<engine::Text>();
    if (!t || t->text.empty()) return;
    const engine::Rect box = t->screenRect();
    if (!(box.width > 0.0f && box.height > 0.0f)) return;  // no area: not drawn in this shape
    const float px = t->fontSize * ScaleOf(go.transform(), width, height);
    const auto lines = static_cast<float>(1 + std::count(t->text.begin(), t->text.end(), '\n'));
    const float w = engine::Font::MeasureWidth(t->text, px);
    const float h = engine::Font::LineHeight(px) * (lines - 1.0f) + px;
    const std::string what = go.name + " \"" + t->text + "\"";
    if (w > box.width + 1.0f)
      out.push_back(what + " is " + std::to_string(w) + " px wide in " + std::to_string(box.width) + where);
    if (h > box.height + 1.0f)
      out.push_back(what + " is " + std::to_string(h) + " px tall in " + std::to_string(box.height) + where);
    if (height > width && px < rules.minTallText - 0.01f)
      out.push_back(what + " is drawn " + std::to_string(px) + " px high" + where);
  };
  engine::Engine::Current().ForEachObject(check);
  return out;
}

/// The window shapes every screen is checked in: desktop sizes, an old 4:3 one, a square one and
/// phones held upright.
struct WindowShape {
  int width, height;
};
inline constexpr WindowShape kWindowShapes[] = {{1280, 720}, {1920, 1080}, {800, 600},
                                                 {1280, 1280}, {720, 1280}, {1080, 1920}};

}  // namespace skyfare::test
