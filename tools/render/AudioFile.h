// Audio files through libsndfile: an input read in pieces, and an output that appears under
// its name only when it is complete.
#pragma once

#include <sndfile.h>

#include <string>

namespace render
{
class InputFile
{
public:
    // Throws Failure(kBadInput) when the file is missing, unreadable or of no known format.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const SF_INFO& info() const { return fileInfo; }
    int channels() const { return fileInfo.channels; }
    // Reads up to frames interleaved frames; returns how many were read (0 at the end).
    // Throws Failure(kProcessingFailure) on a read error.
    long read(float* interleaved, long frames);

private:
    std::string filePath;
    SF_INFO fileInfo{};
    int descriptor = -1;
    SNDFILE* file = nullptr;
};

// The format for an output file, by its extension (.wav, .flac, .aif/.aiff, .ogg/.oga, .opus,
// .caf, .w64, .rf64, .au): the input's sample format where the container takes it, else
// 32-bit float, else 24-bit, else 16-bit, else the container's own coding.
// Throws Failure(kBadInput) for an extension of no known format.
int outputFormat(const std::string& path, int inputFormat, int sampleRate, int channels);

class OutputFile
{
public:
    // Opens a temporary file beside path (same folder, unique name); throws
    // Failure(kProcessingFailure) when it cannot be created.
    OutputFile(const std::string& path, int format, int sampleRate, int channels);
    // Removes the temporary file unless commit succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws Failure(kProcessingFailure) on a write error.
    void write(const float* interleaved, long frames);
    // Closes the temporary file and renames it to the output path.
    void commit();

private:
    void discard();

    std::string finalPath;
    std::string temporaryPath;
    int descriptor = -1;
    SNDFILE* file = nullptr;
};

// On SIGINT, SIGTERM and SIGHUP removes the temporary file of the output being written, then
// ends the program as the signal would have.
void removeTemporaryOnSignal();

// Whether the two paths name the same file (same device and inode; false if either is missing).
bool sameFile(const std::string& a, const std::string& b);
} // namespace render
