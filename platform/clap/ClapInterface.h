// The CLAP binary interface as this project declares it: the entry a plug-in file exports, the
// plug-in factory and descriptor, the plug-in and host records, the process record with its
// audio buffers and events, and the streams state travels through. Every record is a plain C
// layout with the published field order; strings and numbers are the published ones. No
// behaviour.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

namespace clap
{
struct Version
{
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// The interface version this project was written against; hosts accept any 1.x.
constexpr Version kVersion{1, 2, 10};
constexpr bool isCompatible(const Version& version) { return version.major >= 1; }

using Id = std::uint32_t;
constexpr Id kInvalidId = UINT32_MAX;

// Sizes of the fixed text fields of the records below.
constexpr std::size_t kNameSize = 256;
constexpr std::size_t kPathSize = 1024;

// --- events

struct EventHeader
{
    std::uint32_t size; // of the whole event, header included
    std::uint32_t time; // frame inside the block
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

constexpr std::uint16_t kCoreEventSpace = 0;

enum EventFlags : std::uint32_t
{
    kEventIsLive = 1u << 0,
    kEventDontRecord = 1u << 1,
};

enum EventType : std::uint16_t
{
    kEventNoteOn = 0,
    kEventNoteOff = 1,
    kEventNoteChoke = 2,
    kEventNoteEnd = 3,
    kEventNoteExpression = 4,
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
    kEventTransport = 9,
    kEventMidi = 10,
    kEventMidiSysex = 11,
    kEventMidi2 = 12,
};

struct ParamValueEvent
{
    EventHeader header;
    Id paramId;
    void* cookie;
    std::int32_t noteId; // -1: any
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct ParamGestureEvent
{
    EventHeader header;
    Id paramId;
};

struct InputEvents
{
    void* ctx;
    std::uint32_t(CLAP_CALL* size)(const InputEvents* list);
    const EventHeader*(CLAP_CALL* get)(const InputEvents* list, std::uint32_t index);
};

struct OutputEvents
{
    void* ctx;
    // False when the host could not take the event.
    bool(CLAP_CALL* tryPush)(const OutputEvents* list, const EventHeader* event);
};

// --- audio and the process record

struct AudioBuffer
{
    float** data32;
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    // Bit c set: every sample of channel c equals its first (the buffer still holds them all).
    std::uint64_t constantMask;
};

struct TransportEvent; // never read here: only its pointer is passed

struct Process
{
    std::int64_t steadyTime; // -1 when the host has none
    std::uint32_t framesCount;
    const TransportEvent* transport;
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

using ProcessStatus = std::int32_t;
enum : ProcessStatus
{
    kProcessError = 0,
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

// --- host, plug-in, factory, entry

struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void*(CLAP_CALL* getExtension)(const Host* host, const char* extensionId);
    void(CLAP_CALL* requestRestart)(const Host* host);
    void(CLAP_CALL* requestProcess)(const Host* host);
    // Thread-safe: the host calls the plug-in's onMainThread soon after, on its main thread.
    void(CLAP_CALL* requestCallback)(const Host* host);
};

struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // ends with a null pointer
};

struct Plugin
{
    const PluginDescriptor* desc;
    void* pluginData;
    bool(CLAP_CALL* init)(const Plugin* plugin);
    void(CLAP_CALL* destroy)(const Plugin* plugin);
    bool(CLAP_CALL* activate)(const Plugin* plugin, double sampleRate, std::uint32_t minFramesCount,
                              std::uint32_t maxFramesCount);
    void(CLAP_CALL* deactivate)(const Plugin* plugin);
    bool(CLAP_CALL* startProcessing)(const Plugin* plugin);
    void(CLAP_CALL* stopProcessing)(const Plugin* plugin);
    void(CLAP_CALL* reset)(const Plugin* plugin);
    ProcessStatus(CLAP_CALL* process)(const Plugin* plugin, const Process* process);
    const void*(CLAP_CALL* getExtension)(const Plugin* plugin, const char* id);
    void(CLAP_CALL* onMainThread)(const Plugin* plugin);
};

constexpr const char* kPluginFactoryId = "clap.plugin-factory";

struct PluginFactory
{
    std::uint32_t(CLAP_CALL* getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor*(CLAP_CALL* getPluginDescriptor)(const PluginFactory* factory, std::uint32_t index);
    const Plugin*(CLAP_CALL* createPlugin)(const PluginFactory* factory, const Host* host, const char* pluginId);
};

// What a plug-in file exports under the symbol clap_entry (a record, not a function).
struct PluginEntry
{
    Version clapVersion;
    bool(CLAP_CALL* init)(const char* pluginPath);
    void(CLAP_CALL* deinit)();
    const void*(CLAP_CALL* getFactory)(const char* factoryId);
};

constexpr const char* kEntrySymbol = "clap_entry";

// --- streams

struct InputStream
{
    void* ctx;
    // Bytes read, up to size (fewer is not the end); 0 at the end, -1 on an error.
    std::int64_t(CLAP_CALL* read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

struct OutputStream
{
    void* ctx;
    // Bytes written, up to size (fewer is no error); -1 on an error.
    std::int64_t(CLAP_CALL* write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

// --- feature names for descriptors

constexpr const char* kFeatureAudioEffect = "audio-effect";
constexpr const char* kFeatureStereo = "stereo";
} // namespace clap
