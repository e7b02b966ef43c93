// The VST 3 binary interface as this project declares it: the scalar types and results, the
// interface IDs, the interfaces with their methods in the order of their vtables, and the records
// both sides exchange. Only published numbers and layouts live here; no behaviour. An interface
// is a class of pure virtual methods without a destructor, so that its vtable is the COM-style
// table the host calls through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows a COM method pops its own arguments, so a method declared without this macro
// would leave the stack unbalanced after a call. The other targets need no marker, so there the
// macro is empty.
#define VST3_METHOD __stdcall
#else
#define VST3_METHOD
#endif

namespace vst3
{
using int16 = std::int16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TBool = std::uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char8*;
using TUID = char[16];
using tresult = int32;

#if defined(_WIN32)
// The COM values.
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002);
constexpr tresult kResultOk = 0;
// Not an error code, yet not zero either: a caller has to compare with kResultOk, because the bare
// number converts to true exactly when the call did not succeed.
constexpr tresult kResultFalse = 1;
// The literal is too large for int32, so the cast keeps its bits and the value turns negative:
// 0x80070057 becomes -2147024809.
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFF);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000E);
#else
// Outside Windows only this code is negative. A test such as result < 0 would let kInvalidArgument
// (2) pass as success.
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif
// The same number as kResultOk, so a method that answers yes or no cannot tell "yes" apart from
// "done".
constexpr tresult kResultTrue = kResultOk;

// An interface or class ID: four 32-bit words, laid out in 16 bytes as the platform's hosts
// compare them. On Windows that is the GUID layout (the first word and the two halves of the
// second little-endian, the rest big-endian); elsewhere all four words big-endian.
struct Uid
{
    char bytes[16];

    // A TUID parameter decays to a pointer, hence const char*. It must lead to 16 readable bytes,
    // as the length is not checked; null compares unequal. IDs are raw bytes that may contain
    // zeros, which rules out a string comparison.
    bool operator==(const char* other) const { return other && std::memcmp(bytes, other, sizeof bytes) == 0; }
};

// Being constexpr, it lets each interface hold its ID as a compile-time constant, with no start-up
// code whose order could matter.
constexpr Uid makeUid(uint32 a, uint32 b, uint32 c, uint32 d)
{
    Uid id{};
    const uint32 words[4] = {a, b, c, d};
    // Writes all four words with the high byte first: 0x22888DDB becomes 22 88 8D DB. The Windows
    // branch then rewrites only the first eight bytes.
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            id.bytes[4 * w + i] = static_cast<char>(words[w] >> (24 - 8 * i));
#if defined(_WIN32)
    // The first word is reversed as a whole: 0x22888DDB is now stored as DB 8D 88 22.
    for (int i = 0; i < 4; ++i)
        id.bytes[i] = static_cast<char>(a >> (8 * i));
    // The second word is swapped within each half, while the halves keep their order: 0x156E45AE
    // is stored as 6E 15 AE 45. Bytes 8 to 15 stay as the loop above left them.
    id.bytes[4] = static_cast<char>(b >> 16);
    id.bytes[5] = static_cast<char>(b >> 24);
    id.bytes[6] = static_cast<char>(b);
    id.bytes[7] = static_cast<char>(b >> 8);
#endif
    return id;
}

// Each interface names its parent (Parent) so that an object answers for the whole chain.
class FUnknown
{
public:
    // This is the ID of COM's IUnknown. Its first two words are zero, so both byte layouts give
    // the same 16 bytes.
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    // The parameter hides the static member iid inside an implementation, so the class's own ID
    // needs its qualified name there. A successful call adds a reference that the caller must
    // release.
    virtual tresult VST3_METHOD queryInterface(const TUID iid, void** object) = 0;
    virtual uint32 VST3_METHOD addRef() = 0;
    // With no virtual destructor here, deleting through an interface pointer is not an option; the
    // object ends itself, as Object does when its count reaches zero. The pointer must not be used
    // after the caller's last release.
    virtual uint32 VST3_METHOD release() = 0;
};

// Parent has to match the real base class: answersFor climbs it until FUnknown. A wrong Parent
// would let Object hand out a pointer whose vtable lacks the methods the asker expects.
class IPluginBase : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    virtual tresult VST3_METHOD initialize(FUnknown* context) = 0;
    virtual tresult VST3_METHOD terminate() = 0;
};

enum IStreamSeekMode : int32
{
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2
};

class IBStream : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    // The number of bytes moved comes back apart from the result, so a short read shows up in
    // numBytesRead.
    virtual tresult VST3_METHOD read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult VST3_METHOD write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult VST3_METHOD seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult VST3_METHOD tell(int64* position) = 0;
};

// ---- The factory

struct PFactoryInfo
{
    // The texts lie inside the record at fixed sizes, terminator included, so vendor has room for
    // 63 characters. Changing a size would move every field after it.
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

constexpr int32 kManyInstances = 0x7FFFFFFF;

struct PClassInfo
{
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

// Starts with the same four fields as PClassInfo, 116 bytes in all (16 + 4 + 32 + 64), and adds
// the rest behind them.
struct PClassInfo2
{
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

// Category names are matched as text and must fit PClassInfo's 32-byte field; the longer of the
// two takes 27 bytes with its terminator.
constexpr const char8* kVstAudioEffectClass = "Audio Module Class";
constexpr const char8* kVstComponentControllerClass = "Component Controller Class";

class IPluginFactory : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual tresult VST3_METHOD getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 VST3_METHOD countClasses() = 0;
    virtual tresult VST3_METHOD getClassInfo(int32 index, PClassInfo* info) = 0;
    // Despite their string type, cid and iid point to 16 raw ID bytes. String functions would stop
    // at the first zero byte, which for FUnknown's ID is the very first one.
    virtual tresult VST3_METHOD createInstance(FIDString cid, FIDString iid, void** object) = 0;
};

// The new method follows the inherited ones in the vtable, so a pointer to this interface also
// serves a host that knows only IPluginFactory.
class IPluginFactory2 : public IPluginFactory
{
public:
    using Parent = IPluginFactory;
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual tresult VST3_METHOD getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

// ---- Component and processing

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using SpeakerArrangement = uint64;
using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using Sample32 = float;
using Sample64 = double;

constexpr MediaType kAudio = 0;
constexpr MediaType kEvent = 1;
constexpr BusDirection kInput = 0;
constexpr BusDirection kOutput = 1;
constexpr BusType kMain = 0;
constexpr uint32 kDefaultActive = 1;
// An arrangement has one bit per speaker, so 3 is bits 0 and 1, and the number of set bits is the
// channel count.
constexpr SpeakerArrangement kStereo = 3; // left and right
constexpr int32 kSample32 = 0;
constexpr int32 kSample64 = 1;
constexpr int32 kRealtime = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

struct BusInfo
{
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase
{
public:
    using Parent = IPluginBase;
    static constexpr Uid iid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    // classId is the caller's buffer, to be filled with exactly 16 bytes.
    virtual tresult VST3_METHOD getControllerClassId(TUID classId) = 0;
    virtual tresult VST3_METHOD setIoMode(IoMode mode) = 0;
    virtual int32 VST3_METHOD getBusCount(MediaType type, BusDirection direction) = 0;
    virtual tresult VST3_METHOD getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) = 0;
    virtual tresult VST3_METHOD getRoutingInfo(RoutingInfo& in, RoutingInfo& out) = 0;
    virtual tresult VST3_METHOD activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0;
    virtual tresult VST3_METHOD setActive(TBool state) = 0;
    virtual tresult VST3_METHOD setState(IBStream* state) = 0;
    virtual tresult VST3_METHOD getState(IBStream* state) = 0;
};

class IParamValueQueue : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamID VST3_METHOD getParameterId() = 0;
    virtual int32 VST3_METHOD getPointCount() = 0;
    // sampleOffset counts from the start of the current block, and value is normalized to the
    // range 0 to 1.
    virtual tresult VST3_METHOD getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult VST3_METHOD addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual int32 VST3_METHOD getParameterCount() = 0;
    virtual IParamValueQueue* VST3_METHOD getParameterData(int32 index) = 0;
    // The reference travels as a pointer, so taking id by value instead would break the call
    // across the binary boundary.
    virtual IParamValueQueue* VST3_METHOD addParameterData(const ParamID& id, int32& index) = 0;
};

// Passed through, never read here.
class IEventList;
struct ProcessContext;

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers
{
    int32 numChannels;
    uint64 silenceFlags;
    union
    {
        // The symbolicSampleSize of the ProcessData tells which member is valid: kSample32 this
        // one, kSample64 the other. Either way the array holds one pointer per channel,
        // numChannels in all.
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0: a host can call process just to deliver parameter changes, with no audio buffers
    // to touch.
    int32 numSamples;
    // Counts buses, not channels; each bus has its own channel count in its AudioBusBuffers.
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    // May be null when nothing changed. The queues belong to the host and are valid only during
    // the process call.
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// Hosts read these by offset; the 64-bit members sit on 8-byte boundaries on every platform.
static_assert(offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup layout");
// numChannels takes 4 bytes, 4 bytes of padding follow, silenceFlags sits at 8 and the pointers at
// 16. A target that aligns 64-bit members to 4 bytes fails to compile here instead of misreading
// host memory.
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16, "AudioBusBuffers layout");

// A sibling of IComponent, not derived from it, so a host holding one must ask for the other
// through queryInterface.
class IAudioProcessor : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    virtual tresult VST3_METHOD setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult VST3_METHOD getBusArrangement(BusDirection direction, int32 index,
                                                  SpeakerArrangement& arrangement) = 0;
    virtual tresult VST3_METHOD canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 VST3_METHOD getLatencySamples() = 0;
    // The host calls this while the component is inactive, so buffers that depend on the rate or
    // block size can be prepared here.
    virtual tresult VST3_METHOD setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult VST3_METHOD setProcessing(TBool state) = 0;
    virtual tresult VST3_METHOD process(ProcessData& data) = 0;
    virtual uint32 VST3_METHOD getTailSamples() = 0;
};

// Messages are never read here: both sides talk through parameters and state.
class IMessage;

class IConnectionPoint : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    virtual tresult VST3_METHOD connect(IConnectionPoint* other) = 0;
    virtual tresult VST3_METHOD disconnect(IConnectionPoint* other) = 0;
    virtual tresult VST3_METHOD notify(IMessage* message) = 0;
};

// ---- Edit controller

constexpr int32 kCanAutomate = 1 << 0;
constexpr int32 kIsReadOnly = 1 << 1;
constexpr int32 kIsList = 1 << 3;
constexpr int32 kIsProgramChange = 1 << 15;

constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;

struct ParameterInfo
{
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0 means continuous; n means n + 1 evenly spaced values. With 3, the normalized values are 0,
    // 1/3, 2/3 and 1.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
// 4 bytes of id, three 256-byte strings and 4 bytes of stepCount make 776, already a multiple of
// 8, so no padding is needed.
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776, "ParameterInfo layout");

class IComponentHandler : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    virtual tresult VST3_METHOD beginEdit(ParamID id) = 0;
    // Belongs between beginEdit and endEdit for the same id, so that the host sees a drag as one
    // gesture.
    virtual tresult VST3_METHOD performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult VST3_METHOD endEdit(ParamID id) = 0;
    virtual tresult VST3_METHOD restartComponent(int32 flags) = 0;
};

class IPlugView;

class IEditController : public IPluginBase
{
public:
    using Parent = IPluginBase;
    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    // Receives the component's saved state, so the controller can match its parameter values to
    // it; setState below carries the controller's own data.
    virtual tresult VST3_METHOD setComponentState(IBStream* state) = 0;
    virtual tresult VST3_METHOD setState(IBStream* state) = 0;
    virtual tresult VST3_METHOD getState(IBStream* state) = 0;
    virtual int32 VST3_METHOD getParameterCount() = 0;
    virtual tresult VST3_METHOD getParameterInfo(int32 index, ParameterInfo& info) = 0;
    // text decays to a pointer, so sizeof does not give the buffer's size; the limit is 128 UTF-16
    // units, terminator included.
    virtual tresult VST3_METHOD getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) = 0;
    virtual tresult VST3_METHOD getParamValueByString(ParamID id, TChar* text, ParamValue& valueNormalized) = 0;
    virtual ParamValue VST3_METHOD normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue VST3_METHOD plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue VST3_METHOD getParamNormalized(ParamID id) = 0;
    virtual tresult VST3_METHOD setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult VST3_METHOD setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives a reference to the new view and must release it; null means there is no
    // such view.
    virtual IPlugView* VST3_METHOD createView(FIDString name) = 0;
};

constexpr const char8* kEditor = "editor";

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};

class IUnitInfo : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    virtual int32 VST3_METHOD getUnitCount() = 0;
    virtual tresult VST3_METHOD getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 VST3_METHOD getProgramListCount() = 0;
    virtual tresult VST3_METHOD getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult VST3_METHOD getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult VST3_METHOD getProgramInfo(ProgramListID listId, int32 programIndex, const char8* attributeId,
                                               String128 attributeValue) = 0;
    virtual tresult VST3_METHOD hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult VST3_METHOD getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                    String128 name) = 0;
    virtual UnitID VST3_METHOD getSelectedUnit() = 0;
    virtual tresult VST3_METHOD selectUnit(UnitID unitId) = 0;
    virtual tresult VST3_METHOD getUnitByBus(MediaType type, BusDirection direction, int32 busIndex, int32 channel,
                                             UnitID& unitId) = 0;
    virtual tresult VST3_METHOD setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

// ---- The view

constexpr const char8* kPlatformTypeHWND = "HWND";
// Here the parent given to attached is an X11 window number carried in the pointer, not an address
// to follow.
constexpr const char8* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Right and bottom lie just past the area, so left 10 and right 410 give a width of 400.
struct ViewRect
{
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

// Declared ahead because the view and its frame name each other in their methods.
class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    virtual tresult VST3_METHOD isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult VST3_METHOD attached(void* parent, FIDString type) = 0;
    virtual tresult VST3_METHOD removed() = 0;
    virtual tresult VST3_METHOD onWheel(float distance) = 0;
    virtual tresult VST3_METHOD onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VST3_METHOD onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VST3_METHOD getSize(ViewRect* size) = 0;
    virtual tresult VST3_METHOD onSize(ViewRect* newSize) = 0;
    virtual tresult VST3_METHOD onFocus(TBool state) = 0;
    virtual tresult VST3_METHOD setFrame(IPlugFrame* frame) = 0;
    virtual tresult VST3_METHOD canResize() = 0;
    // The view may correct rect in place to the nearest size it accepts.
    virtual tresult VST3_METHOD checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    // The view asks and the host decides; the new size then reaches the view through onSize.
    virtual tresult VST3_METHOD resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IPlugViewContentScaleSupport : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
    virtual tresult VST3_METHOD setContentScaleFactor(float factor) = 0;
};

// Linux hosts run a plug-in's view from their own loop: the plug-in registers its descriptors and
// timers with the run loop the host's plug frame answers for.
using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    virtual void VST3_METHOD onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    virtual void VST3_METHOD onTimer() = 0;
};

class IRunLoop : public FUnknown
{
public:
    using Parent = FUnknown;
    static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    virtual tresult VST3_METHOD registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    // Takes only the handler, not a descriptor. Unregister before the handler is destroyed, or the
    // loop would call into a dead object.
    virtual tresult VST3_METHOD unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult VST3_METHOD registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult VST3_METHOD unregisterTimer(ITimerHandler* handler) = 0;
};

// ---- The module's entry points
using GetFactoryProc = IPluginFactory*(VST3_METHOD*)();
} // namespace vst3
