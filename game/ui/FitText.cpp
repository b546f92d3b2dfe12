#include "game/ui/FitText.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"

namespace Vesk::Ui {

namespace {

// Below this a label is no longer readable.
constexpr float kSmallestSize = 14.0f;
// Each try is this much smaller than the one before.
constexpr float kShrink = 0.94f;

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// Greedy wrap at `size` into `out`; false when it takes more than `maxLines` lines or a word
// alone is too wide. `lines` receives the lines that fitted.
bool Wrap(const std::vector<std::string_view>& words, float size, float width, int maxLines,
          std::vector<std::string>& lines) {
  lines.clear();
  std::string line;
  for (std::string_view word : words) {
    std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (engine::Font::MeasureWidth(candidate, size) <= width) {
      line = std::move(candidate);
      continue;
    }
    if (line.empty() || static_cast<int>(lines.size()) == maxLines) return false;
    lines.push_back(std::move(line));
    line = std::string(word);
    if (engine::Font::MeasureWidth(line, size) > width) return false;
  }
  if (!line.empty()) {
    if (static_cast<int>(lines.size()) == maxLines) return false;
    lines.push_back(std::move(line));
  }
  return true;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

float BlockHeight(std::size_t lines, float size) {
  return engine::Font::LineHeight(size) * static_cast<float>(lines - 1) + size;
}

}  // namespace

FittedText FitToBox(const std::string& text, float maxSize, engine::Vector2 box, int maxLines) {
  maxLines = std::max(maxLines, 1);
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) return {"", maxSize};
  std::vector<std::string> lines;
  float size = maxSize;
  while (true) {
    if (Wrap(words, size, box.x, maxLines, lines) && BlockHeight(lines.size(), size) <= box.y)
      return {Joined(lines), size};
    if (size <= kSmallestSize) break;
    size = std::max(std::floor(size * kShrink), kSmallestSize);
  }
  // Too long for the box even at the smallest size: as many words as fit, then an ellipsis.
  const int byHeight = static_cast<int>((box.y - size) / engine::Font::LineHeight(size)) + 1;
  const int room = std::clamp(byHeight, 1, maxLines);
  std::vector<std::string_view> kept = words;
  while (!kept.empty()) {
    std::vector<std::string_view> trial = kept;
    const std::string last = std::string(trial.back()) + "\u2026";
    trial.back() = last;
    if (Wrap(trial, size, box.x, room, lines)) return {Joined(lines), size};
    kept.pop_back();
  }
  return {"\u2026", size};
}

void FitText::Refit() {
  engine::Text* t = label.get();
  if (!t) return;
  FittedText fit = FitToBox(t->text, maxSize, box, maxLines);
  if (engine::Text* other = twin.get()) {
    FittedText tall = FitToBox(t->text, maxSize, twinBox, maxLines);
    other->text = std::move(tall.text);
    other->fontSize = tall.fontSize;
  }
  t->text = std::move(fit.text);
  t->fontSize = fit.fontSize;
  m_fitted = t->text;
}

void FitText::RefitIfChanged() {
  // Compared each frame; the wrapping itself runs only when someone wrote a new text.
  if (const engine::Text* t = label.get(); t && t->text != m_fitted) Refit();
}

void FitTextsUnder::Collect() {
  m_fits.clear();
  for (FitText* fit : GetComponentsInChildren<FitText>(true)) m_fits.emplace_back(fit);
}

void FitTextsUnder::LateUpdate() {
  for (const engine::Ref<FitText>& fit : m_fits)
    if (FitText* f = fit.get()) f->RefitIfChanged();
}

FitText& KeepInside(engine::Text& label, engine::Vector2 box, float maxSize, int maxLines) {
  auto& fit = label.gameObject().AddComponent<FitText>();
  fit.label = &label;
  fit.box = box;
  fit.maxSize = maxSize;
  fit.maxLines = maxLines;
  fit.Refit();
  return fit;
}

}  // namespace Vesk::Ui
