#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/SceneKit.h"

namespace skyfare::test {

namespace Kit = Vesk::Kit;

/// Small UI trees on the 1280x720 reference (the headless Screen size, scale 1), built with the
/// scene kit; positions are centres measured from the parent's bottom-left corner.
inline engine::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  return Kit::Canvas({.name = name, .sortingOrder = sortingOrder});
}

inline engine::GameObject& MakeElement(const std::string& name, engine::Transform& parent,
                                       engine::Vector2 centre, engine::Vector2 size) {
  return Kit::Panel({.name = name, .parent = &parent, .layout = Kit::Layout::Centred(centre, size)});
}

inline engine::Image& MakePanel(const std::string& name, engine::Transform& parent, engine::Vector2 centre,
                                engine::Vector2 size, engine::Color color = engine::Color::Gray()) {
  auto& go = Kit::Panel(
      {.name = name, .parent = &parent, .layout = Kit::Layout::Centred(centre, size), .color = color});
  return *go.GetComponent<engine::Image>();
}

/// An image, a button and a child label, like a button built in a scene.
inline engine::Button& MakeButton(const std::string& name, engine::Transform& parent, engine::Vector2 centre,
                                  engine::Vector2 size = {200.0f, 80.0f}, const std::string& label = "") {
  return Kit::Button({.name = name,
                      .parent = &parent,
                      .layout = Kit::Layout::Centred(centre, size),
                      .caption = {.text = label}});
}

}  // namespace skyfare::test
