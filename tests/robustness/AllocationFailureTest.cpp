// An effect that cannot take the memory it is built with is no effect: the entry answers null,
// whichever allocation of the construction failed, and the host carries on. This program's own
// allocation functions fail on request; every other call passes through.
#include "PluginFixture.h"

#include <cstdlib>
#include <new>

using namespace testing_support;

namespace
{
enum class Failing
{
    nothing,
    effectObject, // the one over-aligned allocation: the effect object itself
    largeArrays,  // every array of 8 KiB or more: the chorus's delay lines
};
Failing failing = Failing::nothing;
constexpr std::size_t kLargeArray = 8192;

void* allocated(void* memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}
} // namespace

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (failing == Failing::effectObject)
        throw std::bad_alloc();
    const auto align = static_cast<std::size_t>(alignment);
    return allocated(std::aligned_alloc(align, (size + align - 1) / align * align));
}
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void* operator new[](std::size_t size)
{
    if (failing == Failing::largeArrays && size >= kLargeArray)
        throw std::bad_alloc();
    return allocated(std::malloc(size ? size : 1));
}
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

TEST(AllocationFailure, AnEffectWithoutItsMemoryIsNoEffect)
{
    struct Case
    {
        const PluginKind* kind;
        Failing failing;
    };
    for (const Case& c : {Case{&kDistortion, Failing::effectObject}, Case{&kChorus, Failing::effectObject},
                          Case{&kChorus, Failing::largeArrays}})
    {
        host::Host host;
        failing = c.failing;
        const host::Plugin plugin(library(*c.kind), host);
        failing = Failing::nothing;
        EXPECT_FALSE(plugin.isOpen()) << c.kind->name;
    }
    // Nothing is left half-made: the next instance is whole.
    Instance fx(kChorus);
    EXPECT_EQ(fx->getParameter(kMode), kChorusModes[0].value);
}
