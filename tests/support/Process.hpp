#pragma once
// What the process holds, for soaks and benchmarks.

#include <unistd.h>

#include <cstdio>

namespace test_support {

// The process's resident memory in kB (0 when it cannot be read).
inline long residentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace test_support
