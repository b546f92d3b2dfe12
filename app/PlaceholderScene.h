#pragma once

namespace skyfare {

/// The scene the executable opens until the game's own scenes exist: a lit ground, some boxes,
/// a text label and a button that changes it, with a camera tagged "MainCamera".
inline constexpr const char* kPlaceholderScene = "Placeholder";
inline constexpr const char* kPlaceholderButton = "Button";
inline constexpr const char* kPlaceholderLabel = "Label";

void BuildPlaceholderScene();

}  // namespace skyfare
