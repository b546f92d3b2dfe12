#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class Texture;

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// What the UI asks the renderer to draw this frame, back to front, in window pixels with the
/// origin at the bottom-left. Built by the UI system each frame; the list keeps its capacity.
struct UiDrawItem {
  enum class Kind : std::uint8_t { Quad, Text };
  Kind kind = Kind::Quad;
  Rect rect;
  Color color = Color::White();
  const Texture* texture = nullptr;  // quads; null draws a flat colour
  Rect uv{0, 0, 1, 1};
  std::uint32_t textOffset = 0;  // text: a range of `UiDrawList::text`
  std::uint32_t textLength = 0;
  float fontSize = 24.0f;  // text height in window pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Rect clip{0, 0, 0, 0};  // width 0: no clipping
};

class UiDrawList {
 public:
  void Clear() {
    items.clear();
    text.clear();
  }
  void AddQuad(const Rect& r, Color c, const Texture* tex = nullptr, const Rect& clip = {}) {
    UiDrawItem it;
    it.rect = r;
    it.color = c;
    it.texture = tex;
    it.clip = clip;
    items.push_back(it);
  }
  void AddText(const Rect& r, std::string_view s, float size, Color c, TextAnchor a, const Rect& clip = {}) {
    UiDrawItem it;
    it.kind = UiDrawItem::Kind::Text;
    it.rect = r;
    it.color = c;
    it.fontSize = size;
    it.alignment = a;
    it.clip = clip;
    it.textOffset = static_cast<std::uint32_t>(text.size());
    it.textLength = static_cast<std::uint32_t>(s.size());
    text.append(s);
    items.push_back(it);
  }
  std::string_view TextOf(const UiDrawItem& it) const { return std::string_view(text).substr(it.textOffset, it.textLength); }

  std::vector<UiDrawItem> items;
  std::string text;
};

}  // namespace engine
