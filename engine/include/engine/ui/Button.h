#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// A push button: a press and a release over it is a click, which invokes `onClick`.
/// A handler may hide or destroy the button's own panel.
class Button final : public Selectable {
 public:
  Button() = default;
  /// The copy keeps the scene's listeners only.
  Button(const Button& other) : Selectable(other), onClick(other.onClick.CopyPersistent()) {}

  UiEvent<> onClick;

 protected:
  void OnPointerUp(Vector2 position, bool over) override;
};

}  // namespace engine
