#pragma once

#include <string>

namespace engine::detail {

/// Keeps the last `keptRuns` runs of a per-run file: `path` moves to `path.1`, `path.1` to
/// `path.2` and so on; the oldest beyond `keptRuns` is removed. An absent or empty `path` is
/// left as it is, so runs that wrote nothing do not push older ones out.
void RotateRunFiles(const std::string& path, int keptRuns);

}  // namespace engine::detail
