#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
class Text;
}

namespace Vesk::Ui {

/// A text laid out to stay inside a box of reference units: words wrapped onto at most
/// `maxLines` lines, and the font shrunk from `maxSize` only as far as that needs.
struct FittedText {
  std::string text;
  float fontSize = 0.0f;
};
FittedText FitToBox(const std::string& text, float maxSize, engine::Vector2 box, int maxLines = 1);

/// Keeps a label that others write at run time (an objective, a title) inside its box: when the
/// text changes it is wrapped and its font sized by `FitToBox`. Works in reference units, so the
/// fit holds in every window shape, as the canvas scales uniformly.
class FitText final : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> label;
  engine::Vector2 box{100.0f, 30.0f};
  float maxSize = 26.0f;
  int maxLines = 1;
  /// A second label in the shape of a tall window, shown there in place of `label` (which then
  /// has no area): every new text is fitted to `twinBox` on it too, so a long line wraps to the
  /// width each shape gives it rather than the narrower of the two.
  engine::Ref<engine::Text> twin;
  engine::Vector2 twinBox{100.0f, 30.0f};

  /// Fits the label now; LateUpdate does it whenever the text was changed since.
  void Refit();
  void RefitIfChanged();
  void LateUpdate() override { RefitIfChanged(); }

 private:
  std::string m_fitted;  // what the label showed after the last fit
};

/// Refits every `FitText` under its object in its own LateUpdate. A label on a panel shown this
/// frame starts only next frame; a text written as the panel opens would otherwise be drawn
/// unfitted once. Put it on an object that stays active (a canvas) and `Collect` after building.
class FitTextsUnder final : public engine::Behaviour {
 public:
  void Collect();
  void LateUpdate() override;

 private:
  std::vector<engine::Ref<FitText>> m_fits;
};

/// Adds a `FitText` to the label's object and fits it at once.
FitText& KeepInside(engine::Text& label, engine::Vector2 box, float maxSize, int maxLines = 1);

}  // namespace Vesk::Ui
