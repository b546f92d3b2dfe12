#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace skyfare::test {

/// Builders for small UI trees on the 1280x720 reference (the headless Screen size, scale 1).
inline engine::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  auto& go = engine::GameObject::Create(name);
  auto& canvas = go.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

/// A fixed-size element centred at `centre` (reference pixels from the parent's bottom-left).
inline engine::GameObject& MakeElement(const std::string& name, engine::Transform& parent,
                                       engine::Vector2 centre, engine::Vector2 size) {
  auto& go = engine::GameObject::Create(name, &parent);
  auto& rt = go.AddComponent<engine::RectTransform>();
  rt.Place({0.0f, 0.0f}, centre - size * 0.5f, size);
  return go;
}

inline engine::Image& MakePanel(const std::string& name, engine::Transform& parent, engine::Vector2 centre,
                                engine::Vector2 size, engine::Color color = engine::Color::Gray()) {
  return MakeElement(name, parent, centre, size).AddComponent<engine::Image>(color);
}

/// An image, a button and a child label, like a button built in a scene.
inline engine::Button& MakeButton(const std::string& name, engine::Transform& parent, engine::Vector2 centre,
                                  engine::Vector2 size = {200.0f, 80.0f}, const std::string& label = "") {
  auto& go = MakeElement(name, parent, centre, size);
  go.AddComponent<engine::Image>();
  auto& button = go.AddComponent<engine::Button>();
  if (!label.empty()) {
    auto& text = engine::GameObject::Create(name + "Label", &go.transform());
    text.AddComponent<engine::RectTransform>().Stretch();
    text.AddComponent<engine::Text>(label);
  }
  return button;
}

}  // namespace skyfare::test
