/*
 * Reads audio through libsndfile and writes it so that a partial result never takes the output's
 * name. outputFormat picks a container from the extension and the first sample coding that
 * libsndfile accepts for it. An OutputFile writes to a hidden temporary file, and commit renames
 * that to the final path; otherwise discard removes it. The temporary path is also kept in one
 * static slot shared with the signal handler, so only one OutputFile may be open at a time.
 * Descriptors are opened here and lent to libsndfile, so both layers have to be closed, the
 * library's first.
 */
#include "AudioFile.h"

#include "Failure.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace render
{
namespace
{
// One row per accepted extension, written in lower case and without the dot because it is compared
// with what lowerExtension returns.
struct Container
{
    const char* extension;
    int major;
    int coding; // the container's own coding, tried last (0: none)
};

const Container kContainers[] = {
    {"wav", SF_FORMAT_WAV, 0},
    {"wave", SF_FORMAT_WAV, 0},
    {"flac", SF_FORMAT_FLAC, 0},
    {"aif", SF_FORMAT_AIFF, 0},
    {"aiff", SF_FORMAT_AIFF, 0},
    {"aifc", SF_FORMAT_AIFF, 0},
    {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    {"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS},
    {"caf", SF_FORMAT_CAF, 0},
    {"w64", SF_FORMAT_W64, 0},
    {"rf64", SF_FORMAT_RF64, 0},
    {"au", SF_FORMAT_AU, 0},
    {"snd", SF_FORMAT_AU, 0},
};

// Looks for the dot only in the last path component: "Song.WAV" gives "wav", while "v1.2/song"
// gives an empty string because its dot lies before the slash.
std::string lowerExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The output being written, for the signal handler: a fixed buffer, since it may run at any time.
char pendingPath[4096];
// volatile sig_atomic_t is the type a handler may share with the code it interrupts. Nonzero means
// pendingPath holds a complete, terminated path.
volatile std::sig_atomic_t hasPending = 0;

void setPending(const std::string& path)
{
    // Cleared before the copy and set after it, so a signal arriving in between does not make the
    // handler unlink a half-written path.
    hasPending = 0;
    const std::size_t n = std::min(path.size(), sizeof(pendingPath) - 1);
    std::memcpy(pendingPath, path.data(), n);
    pendingPath[n] = 0;
    hasPending = 1;
}

// Calls only functions that are allowed inside a signal handler, which rules out discard with its
// library calls and strings.
extern "C" void removePendingAndExit(int signalNumber)
{
    if (hasPending)
        unlink(pendingPath);
    // With the default action back in place, raising the signal again ends the process by that
    // signal, so the parent sees the true cause instead of an ordinary exit.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}
} // namespace

InputFile::InputFile(const std::string& path) : filePath(path)
{
    descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw Failure(kBadInput, "cannot open input " + path + ": " + std::strerror(errno));
    // Opening a directory for reading succeeds, so it has to be recognised here to get a clear
    // message.
    struct stat status;
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
    {
        close(descriptor);
        throw Failure(kBadInput, "cannot open input " + path + ": Is a directory");
    }
    // SF_FALSE leaves the descriptor ours to close. A constructor that throws gets no destructor
    // call, so each failure path below the open closes it itself.
    file = sf_open_fd(descriptor, SFM_READ, &fileInfo, SF_FALSE);
    if (!file)
    {
        const std::string reason = sf_strerror(nullptr);
        close(descriptor);
        throw Failure(kBadInput, path + " is not an audio file of a supported format (" + reason + ")");
    }
}

InputFile::~InputFile()
{
    sf_close(file);
    close(descriptor);
}

// Fewer frames than asked for is normal at the end of the file; it is a failure only if libsndfile
// also reports an error.
long InputFile::read(float* interleaved, long frames)
{
    const sf_count_t got = sf_readf_float(file, interleaved, frames);
    if (got < frames && sf_error(file) != SF_ERR_NO_ERROR)
        throw Failure(kProcessingFailure, "reading " + filePath + " failed: " + sf_strerror(file));
    return static_cast<long>(got);
}

int outputFormat(const std::string& path, int inputFormat, int sampleRate, int channels)
{
    const std::string extension = lowerExtension(path);
    const Container* container = nullptr;
    for (const Container& c : kContainers)
        if (extension == c.extension)
            container = &c;
    if (!container)
        throw Failure(kBadInput, "cannot tell the output format from \"" + path +
                                     "\" (use .wav, .flac, .aiff, .ogg, .opus, .caf, .w64, .rf64 or .au)");

    // libsndfile's check passes any rate for Opus, which then refuses at opening time.
    if (container->coding == SF_FORMAT_OPUS && sampleRate != 24000 && sampleRate != 48000)
        throw Failure(kBadInput, "Opus holds only 24000 or 48000 Hz here, not " + std::to_string(sampleRate) +
                                     " Hz; choose another output format");
    // Tried in this order, and the first coding the container accepts wins. A float input going to
    // .flac fails as float and ends up as 24-bit; a 16-bit input going to .flac stays 16-bit.
    const int codings[] = {inputFormat & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16,
                           container->coding};
    for (int coding : codings)
    {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = channels;
        info.format = container->major | coding;
        // Zero stands for no coding, from an input without one or a container without its own, and
        // is skipped.
        if (coding != 0 && sf_format_check(&info))
            return info.format;
    }
    throw Failure(kBadInput, "the ." + extension + " format cannot hold " + std::to_string(channels) + " channels at " +
                                 std::to_string(sampleRate) + " Hz");
}

// For "out/a.wav" the pattern is "out/.a.wav.XXXXXX". Staying in the same folder keeps the later
// rename within one file system, where it replaces the target in a single step.
OutputFile::OutputFile(const std::string& path, int format, int sampleRate, int channels) : finalPath(path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<char> pattern;
    const std::string text = folder + "." + name + ".XXXXXX";
    pattern.assign(text.begin(), text.end());
    // mkostemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    pattern.push_back(0);

    descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw Failure(kProcessingFailure, "cannot write " + path + ": " + std::strerror(errno));
    temporaryPath = pattern.data();
    setPending(temporaryPath);
    // mkstemp makes the file private; the output gets the permissions of any new file.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 then gives
    // 0666 & ~022 = 0644.
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (!file)
    {
        const std::string reason = sf_strerror(nullptr);
        // The destructor does not run when the constructor throws, so the temporary file is
        // removed here.
        discard();
        throw Failure(kProcessingFailure, "cannot write " + path + ": " + reason);
    }
    // Integer samples saturate instead of wrapping around when the plug-in goes past full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(const float* interleaved, long frames)
{
    if (sf_writef_float(file, interleaved, frames) != frames)
        throw Failure(kProcessingFailure, "writing " + finalPath + " failed: " + sf_strerror(file));
}

// The output gets its final name only after both closes have succeeded, since buffered data may
// fail to reach the disk as late as that. After a throw the temporary path is still set, and the
// destructor removes the file. No write may follow.
void OutputFile::commit()
{
    const int closed = sf_close(file);
    // Clearing each handle once it is closed keeps discard from closing it a second time.
    file = nullptr;
    const bool flushed = close(descriptor) == 0;
    descriptor = -1;
    if (!flushed)
        throw Failure(kProcessingFailure, "writing " + finalPath + " failed: " + std::strerror(errno));
    if (closed != 0)
        throw Failure(kProcessingFailure, "writing " + finalPath + " failed: " + sf_error_number(closed));
    if (std::rename(temporaryPath.c_str(), finalPath.c_str()) != 0)
        throw Failure(kProcessingFailure, "cannot write " + finalPath + ": " + std::strerror(errno));
    // An empty path tells discard that there is nothing left to remove.
    temporaryPath.clear();
    hasPending = 0;
}

// Can be called in any state and more than once, because it tests and then resets each member.
// After a successful commit it finds nothing to do.
void OutputFile::discard()
{
    if (file)
        sf_close(file);
    file = nullptr;
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
    if (!temporaryPath.empty())
        unlink(temporaryPath.c_str());
    temporaryPath.clear();
    // Cleared only after the unlink, so a signal during the clean-up still removes the file.
    hasPending = 0;
}

void removeTemporaryOnSignal()
{
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signalNumber, removePendingAndExit);
}

// stat follows symbolic links, so a link and its target count as the same file, as do two hard
// links.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
} // namespace render
