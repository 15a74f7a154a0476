// The number of global operator new calls of this test program so far (alloc_counter.cpp).
#pragma once

#include <atomic>
#include <cstdint>

namespace scenetest {
extern std::atomic<uint64_t> allocations;
}
