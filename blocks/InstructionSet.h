// Which instruction set a chain's hot loops run with, for a chain that compiles them twice from
// one source: for the x86-64 baseline (SSE2) and for AVX (bench/README.md: when that pays).
// Both versions perform the same IEEE operations in the same order (AVX adds no fused
// multiply-add), so their results are identical; the processor picks one when the chain is made.
#pragma once

enum class InstructionSet
{
    kBaseline,
    kAvx
};

inline InstructionSet detectInstructionSet()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? InstructionSet::kAvx : InstructionSet::kBaseline;
}

// The shared body of both versions and everything it calls are inlined into each (flatten),
// so each is compiled whole for its instruction set and none calls into the other's code. The
// AVX version keeps to 16-byte vectors: the stereo blocks need no more, and 32-byte stack data
// is not realigned on every target (hosts may even call in with the stack aligned to 4).
#define KARVO_INLINE_BODY inline __attribute__((always_inline))
#define KARVO_BASELINE_VERSION __attribute__((flatten))
#define KARVO_AVX_VERSION __attribute__((flatten, target("avx,prefer-vector-width=128")))
