// The plug-ins a user would pick instead, as installed by Debian's packages.
#include "BenchSupport.h"

#ifdef KARVO_HAVE_LILV
#include "Lv2Host.h"
#endif

#include <unistd.h>

namespace bench_support
{
namespace
{
#ifdef ZYN_CHORUS_PLUGIN
// The build can name another location through this macro.
constexpr const char* kZynChorusPath = ZYN_CHORUS_PLUGIN;
#else
constexpr const char* kZynChorusPath = "/usr/lib/vst/ZynChorus.so";
#endif

#ifdef KARVO_HAVE_LILV
// On failure the error text is copied into reason before the processor that owns it is destroyed.
std::unique_ptr<Processor> openLv2(const std::string& uri, const std::vector<std::pair<std::string, float>>& controls,
                                   std::string& reason)
{
    auto processor = std::make_unique<Lv2Processor>(uri, controls);
    if (processor->isOpen())
        return processor;
    reason = processor->error();
    return nullptr;
}
#endif
} // namespace

// These strings become counter names in addRatios, such as ratio_to_calf_saturator, and match the
// capture names of the peer rows; change them together.
const char* peerName(Peer peer)
{
    switch (peer)
    {
    case Peer::kCalfSaturator:
        return "calf_saturator";
    case Peer::kCalfSaturatorFilters:
        return "calf_saturator_filters";
    case Peer::kCalfMultiChorus:
        return "calf_multichorus";
    case Peer::kZynChorus:
        return "zyn_chorus";
    }
    return "";
}

// Handles the VST 2 peer first, since it needs no lilv and so stays available in builds without
// it. The result is null on failure, and callers must test it before use.
std::unique_ptr<Processor> openPeer(Peer peer, int hostBlock, std::string& reason)
{
    if (peer == Peer::kZynChorus)
    {
        // Checking the file first lets reason tell a plug-in that is absent from one that is
        // present but does not open.
        if (access(kZynChorusPath, R_OK) != 0)
        {
            reason = std::string(kZynChorusPath) + " is not installed (Debian package zynaddsubfx-vst)";
            return nullptr;
        }
        // Program -1 skips setProgram, leaving the plug-in on the program it starts with.
        auto processor = std::make_unique<VstProcessor>(kZynChorusPath, -1, hostBlock);
        if (processor->isOpen())
            return processor;
        reason = std::string(kZynChorusPath) + " does not open";
        return nullptr;
    }
#ifdef KARVO_HAVE_LILV
    const std::string saturator = "http://calf.sourceforge.net/plugins/Saturator";
    switch (peer)
    {
    // The empty list overrides no control, so each port keeps the default the plug-in declares, or
    // 0 if it declares none.
    case Peer::kCalfSaturator:
        return openLv2(saturator, {}, reason);
    case Peer::kCalfSaturatorFilters:
        // Both filter pairs switched in, at corners a guitar rig would use.
        return openLv2(saturator,
                       {{"pre", 1.0f},
                        {"hp_pre_freq", 80.0f},
                        {"lp_pre_freq", 8000.0f},
                        {"post", 1.0f},
                        {"hp_post_freq", 40.0f},
                        {"lp_post_freq", 12000.0f}},
                       reason);
    case Peer::kCalfMultiChorus:
        return openLv2("http://calf.sourceforge.net/plugins/MultiChorus", {}, reason);
    default:
        break;
    }
    return nullptr;
#else
    reason = "built without lilv (Debian package liblilv-dev): no LV2 peers";
    return nullptr;
#endif
}
} // namespace bench_support
