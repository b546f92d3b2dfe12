#pragma once

namespace skyfare {

/// A scene for trying the engine and the script runner (`--scene Placeholder`): a lit ground, some
/// boxes, a text label and a button that changes it, with a camera tagged "MainCamera".
inline constexpr const char* kPlaceholderScene = "Placeholder";
inline constexpr const char* kPlaceholderButton = "Button";
inline constexpr const char* kPlaceholderLabel = "Label";

void BuildPlaceholderScene();

}  // namespace skyfare
