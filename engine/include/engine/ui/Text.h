#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

/// A single-line text label in DejaVu Sans. Not a hit-test target unless asked, so a label over
/// a button leaves the button clickable.
class Text final : public Graphic {
 public:
  Text() {
    color = Color(0.196f, 0.196f, 0.196f);
    raycastTarget = false;
  }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }

  std::string text;
  /// Height of the text in reference units (window pixels on a 1280x720 window).
  float fontSize = 24.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;

 protected:
  void AddTo(UiDrawList& list, const Rect& rect, const Rect& clip, float fontScale) const override;
};

}  // namespace engine
