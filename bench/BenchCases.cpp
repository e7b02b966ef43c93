/*
 * Turns a text list of cases into benchmark rows. Each request rereads the list, keeps one
 * effect's lines and registers a (program, block) pair per case and block size, so the rows can
 * change without touching the benchmarks.
 */
#include "BenchCases.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench_support
{
bool BenchCase::marked(const std::string& mark) const
{
    return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

std::vector<BenchCase> benchCases(const std::string& effect)
{
    std::ifstream list(BENCH_CASES);
    if (!list)
    {
        // Rows would silently go missing.
        std::fprintf(stderr, "cannot read %s\n", BENCH_CASES);
        std::exit(1);
    }
    std::vector<BenchCase> cases;
    std::string line;
    while (std::getline(list, line))
    {
        std::istringstream fields(line);
        BenchCase c;
        // Blank lines fail the extraction; a # counts as a comment only at the start of the first
        // field.
        if (!(fields >> c.effect) || c.effect[0] == '#' || c.effect != effect)
            continue;
        fields >> c.program >> c.label;
        for (std::string mark; fields >> mark;)
            c.marks.push_back(mark);
        cases.push_back(c);
    }
    return cases;
}

namespace
{
// A null mark takes every case. Blocks are the outer loop, so programs 0 and 3 give (0,64),
// (3,64), (0,512), (3,512).
void addRows(benchmark::internal::Benchmark* benchmark, const std::vector<BenchCase>& cases, const char* mark,
             std::initializer_list<int> blocks)
{
    for (int block : blocks)
        for (const BenchCase& c : cases)
            if (!mark || c.marked(mark))
                benchmark->Args({c.program, block});
}
} // namespace

void addCaseRows(benchmark::internal::Benchmark* benchmark, const std::string& effect)
{
    const std::vector<BenchCase> cases = benchCases(effect);
    addRows(benchmark, cases, nullptr, {64, 512});
    addRows(benchmark, cases, "block1", {1});
}

void addLv2CaseRows(benchmark::internal::Benchmark* benchmark, const std::string& effect)
{
    // Cases without the mark add no row, and block1 has no effect here.
    addRows(benchmark, benchCases(effect), "lv2", {64, 512});
}
} // namespace bench_support
