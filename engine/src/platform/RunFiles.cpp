/*
 * Shifts the files of earlier runs up by one number to free the plain name for a new run, passing
 * over filesystem errors.
 */
#include "platform/RunFiles.h"

#include <filesystem>
#include <system_error>

namespace engine::detail {

void RotateRunFiles(const std::string& path, int keptRuns) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || keptRuns < 1) return;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) return;
  if (keptRuns == 1) {
    fs::remove(path, ec);
    return;
  }
  const auto numbered = [&path](int n) { return path + "." + std::to_string(n); };
  fs::remove(numbered(keptRuns - 1), ec);
  // Runs from the highest number down so no file is overwritten before it has moved: with 4 kept
  // runs, .2 becomes .3, then .1 becomes .2.
  for (int n = keptRuns - 2; n >= 1; --n) {
    if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
  }
  fs::rename(path, numbered(1), ec);
}

}  // namespace engine::detail
