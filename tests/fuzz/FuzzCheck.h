#pragma once

#include <cstdio>
#include <cstdlib>

// A property of the code under fuzzing that must hold for every input. A broken one aborts,
// so that libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
