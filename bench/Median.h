#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace skyfare::bench {

/// The middle value of the samples (the upper of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace skyfare::bench
