/*
 * Finds the effect's settings file, reads a state from it and replaces it with a new one.
 * settingsPath builds the path from the environment or the user's account; loadSettings and
 * saveSettings take that path and report failure as false with a text in problem. Loading leaves
 * the check of the bytes to EffectState::read. Saving makes the folders, writes and syncs a
 * temporary file, renames it over the old one and then syncs the folder, in that order.
 */
#include "Settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standalone
{
namespace
{
// Call it right after the failure, before another call can change errno.
std::string reason() { return std::strerror(errno); }

// XDG_CONFIG_HOME when it is an absolute path (the base directory rules ignore any other),
// else ~/.config.
std::string configFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    // Without an absolute HOME the account's own entry decides; if that gives none either, the
    // result is empty and settingsPath returns an empty path.
    if (!home || home[0] != '/')
    {
        const passwd* account = getpwuid(getuid());
        home = account ? account->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + "/.config";
}

// Every folder above path's file, made private to the user where it is new, as the base
// directory rules ask.
bool makeFoldersFor(const std::string& path)
{
    // The search starts at 1 to skip the root. For /home/a/.config/karvo/x.state it makes /home,
    // /home/a, /home/a/.config and /home/a/.config/karvo; x.state has no slash after it and is
    // left alone.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

bool writeAll(int file, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0)
    {
        // A write may take only part: after 40 of 100 bytes the next round offers the remaining
        // 60.
        const ssize_t written = write(file, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The rename itself reaches the disk only with its folder.
void syncFolderOf(const std::string& path)
{
    // A failure here is not reported: the new file is already in place under its name.
    const int folder = open(path.substr(0, path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        fsync(folder);
        close(folder);
    }
}
} // namespace

std::string settingsPath(const EffectDescription& description)
{
    const std::string folder = configFolder();
    if (folder.empty())
        return {};
    return folder + "/karvo/" + description.productName + ".state";
}

bool loadSettings(const std::string& path, const EffectDescription& description, hosting::EffectState& state,
                  std::string& problem)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
    {
        problem = errno == ENOENT ? "none kept yet" : "cannot read it: " + reason();
        return false;
    }
    // One byte more than a state can have, so a longer file shows as one.
    std::uint8_t bytes[hosting::EffectState::kLargestSize + 1];
    std::size_t size = 0;
    for (;;)
    {
        const ssize_t got = read(file, bytes + size, sizeof bytes - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            problem = "cannot read it: " + reason();
            close(file);
            return false;
        }
        size += static_cast<std::size_t>(got);
        // Ends at the end of the file or with the buffer full, so read is not asked for 0 bytes.
        if (got == 0 || size == sizeof bytes)
            break;
    }
    close(file);
    if (!hosting::EffectState::read(description, bytes, size, state))
    {
        problem = std::string("not settings of the ") + description.productName + " (damaged or of another version)";
        return false;
    }
    return true;
}

bool saveSettings(const std::string& path, const EffectDescription& description, const hosting::EffectState& state,
                  std::string& problem)
{
    if (!makeFoldersFor(path))
    {
        problem = "cannot make its folder: " + reason();
        return false;
    }
    std::uint8_t bytes[hosting::EffectState::kLargestSize];
    const std::size_t size = state.write(description, bytes);
    // In the same folder, because rename replaces a file in one step only within one file system.
    std::string temporary = path + ".XXXXXX";
    // mkostemp writes the chosen name over the X's, so temporary names the real file for rename
    // and unlink.
    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
    {
        problem = "cannot write beside it: " + reason();
        return false;
    }
    // Synced before the rename, so that the name does not come to point at contents not yet on the
    // disk.
    bool done = writeAll(file, bytes, size) && fsync(file) == 0;
    if (!done)
        problem = "cannot write it: " + reason();
    // close runs in either case and can itself report a failed write; testing done after it keeps
    // the first problem's text.
    if (close(file) != 0 && done)
    {
        done = false;
        problem = "cannot write it: " + reason();
    }
    if (done && rename(temporary.c_str(), path.c_str()) != 0)
    {
        done = false;
        problem = "cannot replace it: " + reason();
    }
    if (!done)
    {
        unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}
} // namespace standalone
