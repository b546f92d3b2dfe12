#pragma once

namespace engine::detail {

/// Restores the built-in layer names; an engine never sees names another one gave.
void ResetLayerNames();

}  // namespace engine::detail
