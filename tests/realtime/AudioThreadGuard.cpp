// Replaces the allocation, locking and I/O entry points for the whole test process (symbols
// defined in the executable take precedence over the C library's, also for the loaded
// plug-ins). Each one forwards to the real function and notes the call if it happens inside
// an audio-thread scope. Noting must itself not allocate or lock: a fixed buffer and atomics.
#include "AudioThreadGuard.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <new>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/types.h>

// The C library's allocator under its internal names. The functions below call these directly
// instead of looking them up with dlsym, because dlsym may itself allocate and would then re-enter
// the malloc that is waiting for it. This ties the guard to glibc.
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void __libc_free(void*);
    void* __libc_memalign(std::size_t, std::size_t);
}

namespace
{
// One mark per thread, so calls that other threads make meanwhile are not counted. It and the two
// atomics have constant initial values and are usable by allocations that happen before any
// constructor has run.
thread_local bool audioThread = false;
std::atomic<int> count{0};
std::atomic<const char*> first{nullptr};

void note(const char* what)
{
    if (!audioThread)
        return;
    const char* expected = nullptr;
    // Succeeds only while no name is stored, so the first one stays until reset. Only the pointer
    // is kept, so callers must pass text that lives on; all of them pass literals.
    first.compare_exchange_strong(expected, what);
    count.fetch_add(1);
}

template <typename Function> Function real(const char* name)
{
    // RTLD_NEXT continues the search behind this program, where the C library's function is found.
    // Calling it by its plain name would end up in the replacement again.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

namespace audio_guard
{
// A flag, not a depth count: scopes on one thread must not be nested, as the end of the inner one
// unmarks the thread. A scope must also end on the thread that began it.
Scope::Scope() { audioThread = true; }
Scope::~Scope() { audioThread = false; }
int violations() { return count.load(); }
const char* firstViolation()
{
    const char* name = first.load();
    // An empty string stands for "none", so the result can always be compared or printed.
    return name ? name : "";
}
// Clears the two values in separate steps, so call it while no marked thread is running.
void reset()
{
    count.store(0);
    first.store(nullptr);
}
} // namespace audio_guard

extern "C"
{
    void* malloc(std::size_t size)
    {
        note("malloc");
        return __libc_malloc(size);
    }
    void* calloc(std::size_t n, std::size_t size)
    {
        note("calloc");
        return __libc_calloc(n, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        note("realloc");
        return __libc_realloc(p, size);
    }
    void free(void* p)
    {
        // Freeing null does nothing, so it is not counted.
        if (p)
            note("free");
        __libc_free(p);
    }
    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        note("aligned_alloc");
        return __libc_memalign(alignment, size);
    }
    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        note("posix_memalign");
        *out = __libc_memalign(alignment, size);
        // Failure is reported through the return value, where 0 means success.
        return *out ? 0 : 12;
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        // Noted before the lookup, so that nothing dlsym does on the first call can be recorded
        // ahead of this name. The static keeps the address, and later calls skip the lookup.
        note("pthread_mutex_lock");
        static auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
        return next(mutex);
    }
    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        note("pthread_mutex_trylock");
        static auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
        return next(mutex);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        note("fopen");
        static auto next = real<FILE* (*)(const char*, const char*)>("fopen");
        return next(path, mode);
    }
    int open(const char* path, int flags, ...)
    {
        note("open");
        va_list args;
        va_start(args, flags);
        const unsigned mode = va_arg(args, unsigned);
        va_end(args);
        static auto next = real<int (*)(const char*, int, ...)>("open");
        return next(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size)
    {
        note("write");
        static auto next = real<ssize_t (*)(int, const void*, std::size_t)>("write");
        return next(fd, data, size);
    }
    std::size_t fwrite(const void* data, std::size_t size, std::size_t n, FILE* file)
    {
        note("fwrite");
        static auto next = real<std::size_t (*)(const void*, std::size_t, std::size_t, FILE*)>("fwrite");
        return next(data, size, n, file);
    }
    int fputs(const char* text, FILE* file)
    {
        note("fputs");
        static auto next = real<int (*)(const char*, FILE*)>("fputs");
        return next(text, file);
    }
    int puts(const char* text)
    {
        note("puts");
        static auto next = real<int (*)(const char*)>("puts");
        return next(text);
    }
    int vfprintf(FILE* file, const char* format, va_list args)
    {
        note("vfprintf");
        static auto next = real<int (*)(FILE*, const char*, va_list)>("vfprintf");
        return next(file, format, args);
    }
    int fprintf(FILE* file, const char* format, ...)
    {
        note("fprintf");
        va_list args;
        va_start(args, format);
        // Variable arguments can only be passed on as a va_list, hence vfprintf. That is the
        // replacement above, so one fprintf inside a scope counts twice, with "fprintf" noted
        // first. printf works the same way.
        const int written = vfprintf(file, format, args);
        va_end(args);
        return written;
    }
    int printf(const char* format, ...)
    {
        note("printf");
        va_list args;
        va_start(args, format);
        const int written = vfprintf(stdout, format, args);
        va_end(args);
        return written;
    }
}

void* operator new(std::size_t size)
{
    note("operator new");
    // Goes past the malloc above, so a new counts once and under its own name. Size 0 becomes 1
    // because new must not return null for it.
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    note("operator new");
    // This form reports failure by returning null instead of throwing.
    return __libc_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// All the delete forms below end here and count once. The block goes back through __libc_free,
// matching the __libc_malloc it came from, and the sized forms can drop the size because it is not
// needed for that.
void operator delete(void* p) noexcept
{
    if (p)
        note("operator delete");
    __libc_free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
