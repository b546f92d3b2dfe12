#pragma once

namespace engine::detail {

/// Forgets the axis names added since start-up; an engine starts from the two built-in axes.
void ResetAxisNames();

}  // namespace engine::detail
