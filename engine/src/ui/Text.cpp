/*
 * Adds its string to the draw list at the scaled font size, unless nothing would be visible.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::AddTo(UiDrawList& list, const Rect& rect, const Rect& clip, float fontScale) const {
  Color c = drawColor();
  if (text.empty() || c.a <= 0.0f || !(fontSize > 0.0f)) return;
  list.AddText(rect, text, fontSize * fontScale, c, alignment, clip);
}

}  // namespace engine
