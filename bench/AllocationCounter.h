#pragma once

#include <cstddef>
#include <cstdint>

namespace skyfare::bench {

/// Number of global operator new calls so far in this process.
std::uint64_t AllocationCount();

}  // namespace skyfare::bench
