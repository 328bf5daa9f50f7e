#pragma once

#include <cstddef>

// Every heap allocation the benchmark program makes is counted here (the
// global operator new is replaced in AllocationCounter.cpp).
std::size_t AllocationCount();
