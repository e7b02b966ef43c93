// The test hosts' URID map: one number per URI, from 1, for the program's life. Safe from any
// thread, as a host's must be: UIs map on the host's UI thread while others may too.
#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <mutex>
#include <string>

namespace lv2_testing
{
inline LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri)
{
    static std::mutex lock;
    static std::map<std::string, LV2_URID> ids;
    const std::lock_guard<std::mutex> held(lock);
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
}

inline LV2_URID_Map& uridMap()
{
    static LV2_URID_Map map{nullptr, mapUri};
    return map;
}
} // namespace lv2_testing
