// Marks the calling thread as an audio thread for a scope. While any thread is marked, the
// interposed allocation, lock and I/O functions of this test program count what they see there.
#pragma once

namespace audio_guard
{
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Number of forbidden calls made inside a Scope since the last reset, and the first one's name.
int violations();
const char* firstViolation();
void reset();
} // namespace audio_guard
