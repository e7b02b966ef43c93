// The tools end on the first failure with a message and an exit code that tells its kind.
#pragma once

#include <stdexcept>
#include <string>

namespace render
{
constexpr int kBadInput = 1;          // bad usage, a bad file or setting given by the user
constexpr int kProcessingFailure = 2; // processing or input/output went wrong

struct Failure : std::runtime_error
{
    int exitCode;
    Failure(int code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
};
} // namespace render
