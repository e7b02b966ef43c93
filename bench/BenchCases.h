// The benchmark cases of cases.txt, for the benchmarks' rows.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench_support
{
struct BenchCase
{
    std::string effect;
    int program;
    std::string label;
    std::vector<std::string> marks;

    bool marked(const std::string& mark) const;
};

// The cases of one effect, in the list's order.
std::vector<BenchCase> benchCases(const std::string& effect);

// A benchmark's rows (program, host block) for an effect: every case at host blocks of 64 and
// 512 frames, then the ones marked block1 at one frame.
void addCaseRows(benchmark::internal::Benchmark* benchmark, const std::string& effect);
// The LV2 edition's rows: the cases marked lv2, at host blocks of 64 and 512 frames.
void addLv2CaseRows(benchmark::internal::Benchmark* benchmark, const std::string& effect);
} // namespace bench_support
