// The number of global operator new calls of this program so far (alloc_counter.cpp, linked
// into the tests and benchmarks that count allocations).
#pragma once

#include <atomic>
#include <cstdint>

namespace testsupport {
extern std::atomic<uint64_t> allocations;
}
