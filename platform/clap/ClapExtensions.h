// The CLAP extensions this project uses, as it declares them: each one's identifier string, the
// plug-in's record the host calls and the host's record the plug-in calls, with the published
// field order and constants.
#pragma once

#include "ClapInterface.h"

namespace clap
{
// --- audio ports

constexpr const char* kExtAudioPorts = "clap.audio-ports";
constexpr const char* kPortStereo = "stereo";

enum AudioPortFlags : std::uint32_t
{
    kAudioPortIsMain = 1u << 0,
    kAudioPortSupports64Bits = 1u << 1,
    kAudioPortPrefers64Bits = 1u << 2,
    kAudioPortRequiresCommonSampleSize = 1u << 3,
};

// Filled by the plug-in in memory the host provides. The name is copied in and must fit kNameSize
// with its terminator, whereas portType is only a pointer, so its string must outlive the call.
struct AudioPortInfo
{
    Id id;
    char name[kNameSize];
    std::uint32_t flags;
    std::uint32_t channelCount;
    const char* portType;
    // Names a port of the opposite direction whose buffer the host may share with this one;
    // processing must then cope with reading and writing the same memory.
    Id inPlacePair; // kInvalidId: none
};

// Inputs and outputs are numbered separately, each from 0 to count - 1 for the same isInput.
struct PluginAudioPorts
{
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool isInput);
    bool(CLAP_CALL* get)(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info);
};

// --- parameters

constexpr const char* kExtParams = "clap.params";

// Bits are combined with OR: an automatable bypass switch is stepped, bypass and automatable, 1 +
// 16 + 32 = 49. An enum parameter must carry the stepped bit too.
enum ParamInfoFlags : std::uint32_t
{
    kParamIsStepped = 1u << 0,
    kParamIsPeriodic = 1u << 1,
    kParamIsHidden = 1u << 2,
    kParamIsReadonly = 1u << 3,
    kParamIsBypass = 1u << 4,
    kParamIsAutomatable = 1u << 5,
    kParamIsAutomatablePerNoteId = 1u << 6,
    kParamIsAutomatablePerKey = 1u << 7,
    kParamIsAutomatablePerChannel = 1u << 8,
    kParamIsAutomatablePerPort = 1u << 9,
    kParamIsModulatable = 1u << 10,
    kParamIsModulatablePerNoteId = 1u << 11,
    kParamIsModulatablePerKey = 1u << 12,
    kParamIsModulatablePerChannel = 1u << 13,
    kParamIsModulatablePerPort = 1u << 14,
    kParamRequiresProcess = 1u << 15,
    kParamIsEnum = 1u << 16,
};

struct ParamInfo
{
    // Events and value calls address the parameter by this id, not by its index in getInfo, so
    // saved automation depends on it staying the same.
    Id id;
    std::uint32_t flags;
    // The plug-in's own pointer, handed back in ParamValueEvent to spare a lookup by id; an event
    // may carry null, so the id must still work.
    void* cookie;
    char name[kNameSize];
    char module[kPathSize];
    // The range is in the plug-in's plain units, not normalised to 0..1, and event values use the
    // same scale.
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    std::uint32_t(CLAP_CALL* count)(const Plugin* plugin);
    bool(CLAP_CALL* getInfo)(const Plugin* plugin, std::uint32_t paramIndex, ParamInfo* info);
    bool(CLAP_CALL* getValue)(const Plugin* plugin, Id paramId, double* value);
    bool(CLAP_CALL* valueToText)(const Plugin* plugin, Id paramId, double value, char* text, std::uint32_t capacity);
    bool(CLAP_CALL* textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    // Carries parameter events both ways when process is not running; the host must not call it
    // concurrently with process.
    void(CLAP_CALL* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

// The first three bits can be reported while the plug-in is active; kParamRescanAll, for changes
// to the parameter list itself, needs it deactivated.
enum ParamRescanFlags : std::uint32_t
{
    kParamRescanValues = 1u << 0,
    kParamRescanText = 1u << 1,
    kParamRescanInfo = 1u << 2,
    kParamRescanAll = 1u << 3,
};

enum ParamClearFlags : std::uint32_t
{
    kParamClearAll = 1u << 0,
    kParamClearAutomations = 1u << 1,
    kParamClearModulations = 1u << 2,
};

struct HostParams
{
    void(CLAP_CALL* rescan)(const Host* host, std::uint32_t flags);
    void(CLAP_CALL* clear)(const Host* host, Id paramId, std::uint32_t flags);
    // Thread-safe: asks for a process or flush call soon.
    void(CLAP_CALL* requestFlush)(const Host* host);
};

// --- state

constexpr const char* kExtState = "clap.state";

// Either stream may move fewer bytes than asked, so both functions must loop until the whole state
// has passed or the stream reports a failure or its end.
struct PluginState
{
    bool(CLAP_CALL* save)(const Plugin* plugin, const OutputStream* stream);
    bool(CLAP_CALL* load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState
{
    void(CLAP_CALL* markDirty)(const Host* host);
};

// --- latency

constexpr const char* kExtLatency = "clap.latency";

// Counted in frames at the active sample rate.
struct PluginLatency
{
    std::uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};

// An active plug-in cannot simply change its latency: it asks for a restart and reports the new
// value while being activated again.
struct HostLatency
{
    void(CLAP_CALL* changed)(const Host* host);
};

// --- GUI

constexpr const char* kExtGui = "clap.gui";
// Host and plug-in hold separate copies of these names, so compare the text, never the pointers.
constexpr const char* kWindowApiWin32 = "win32";
constexpr const char* kWindowApiCocoa = "cocoa";
constexpr const char* kWindowApiX11 = "x11";
constexpr const char* kWindowApiWayland = "wayland";

struct Window
{
    const char* api;
    // The api string tells which member is valid. They share storage, and x11 is a window number
    // rather than a pointer.
    union
    {
        void* cocoa;
        void* uikit;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    std::uint32_t aspectRatioWidth;
    std::uint32_t aspectRatioHeight;
};

// An embedded GUI goes through create, setScale, getSize, setParent and show, and ends with
// destroy. A floating one takes setTransient and suggestTitle in place of setParent.
struct PluginGui
{
    bool(CLAP_CALL* isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool(CLAP_CALL* getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool(CLAP_CALL* create)(const Plugin* plugin, const char* api, bool isFloating);
    void(CLAP_CALL* destroy)(const Plugin* plugin);
    bool(CLAP_CALL* setScale)(const Plugin* plugin, double scale);
    // Physical pixels for x11 and win32.
    bool(CLAP_CALL* getSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool(CLAP_CALL* canResize)(const Plugin* plugin);
    bool(CLAP_CALL* getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    // Both sizes are read and written: the host's proposal is replaced by the nearest usable size,
    // and nothing is resized until setSize.
    bool(CLAP_CALL* adjustSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool(CLAP_CALL* setSize)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool(CLAP_CALL* setParent)(const Plugin* plugin, const Window* window);
    bool(CLAP_CALL* setTransient)(const Plugin* plugin, const Window* window);
    void(CLAP_CALL* suggestTitle)(const Plugin* plugin, const char* title);
    bool(CLAP_CALL* show)(const Plugin* plugin);
    bool(CLAP_CALL* hide)(const Plugin* plugin);
};

struct HostGui
{
    void(CLAP_CALL* resizeHintsChanged)(const Host* host);
    bool(CLAP_CALL* requestResize)(const Host* host, std::uint32_t width, std::uint32_t height);
    bool(CLAP_CALL* requestShow)(const Host* host);
    bool(CLAP_CALL* requestHide)(const Host* host);
    // When wasDestroyed is true, the host must still answer with the plug-in's destroy to complete
    // the teardown.
    void(CLAP_CALL* closed)(const Host* host, bool wasDestroyed);
};

// --- timers and file descriptors, for a GUI run from the host's own event loop

constexpr const char* kExtTimerSupport = "clap.timer-support";

struct PluginTimerSupport
{
    void(CLAP_CALL* onTimer)(const Plugin* plugin, Id timerId);
};

struct HostTimerSupport
{
    // Writes the new timer's id to timerId; onTimer receives that id, and unregisterTimer needs
    // it.
    bool(CLAP_CALL* registerTimer)(const Host* host, std::uint32_t periodMs, Id* timerId);
    bool(CLAP_CALL* unregisterTimer)(const Host* host, Id timerId);
};

constexpr const char* kExtPosixFdSupport = "clap.posix-fd-support";

enum PosixFdFlags : std::uint32_t
{
    kPosixFdRead = 1u << 0,
    kPosixFdWrite = 1u << 1,
    kPosixFdError = 1u << 2,
};

struct PluginPosixFdSupport
{
    void(CLAP_CALL* onFd)(const Plugin* plugin, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport
{
    bool(CLAP_CALL* registerFd)(const Host* host, int fd, std::uint32_t flags);
    // Replaces the watched set rather than adding to it: to go from reading to both directions,
    // pass kPosixFdRead | kPosixFdWrite, which is 3.
    bool(CLAP_CALL* modifyFd)(const Host* host, int fd, std::uint32_t flags);
    bool(CLAP_CALL* unregisterFd)(const Host* host, int fd);
};

// --- threads

constexpr const char* kExtThreadCheck = "clap.thread-check";

struct HostThreadCheck
{
    bool(CLAP_CALL* isMainThread)(const Host* host);
    bool(CLAP_CALL* isAudioThread)(const Host* host);
};
} // namespace clap
