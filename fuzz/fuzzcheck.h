#pragma once
#include <cstdio>
#include <cstdlib>

// A broken invariant is a crash the fuzzer keeps, with the check that failed.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
