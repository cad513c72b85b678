#pragma once
// Hot loops (the per-frame picture, the factorisation's dense updates) are built twice on
// x86-64: for the baseline processor and for one with AVX2, picked when the program starts.
// Both use the same IEEE operations in the same order (no fused multiply-add), so pictures and
// solutions do not depend on the processor.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define KW_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KW_VECTOR_CLONES
#endif
