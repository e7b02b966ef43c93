// A minimal LV2 host through lilv, enough to run the build's editions and installed effects for
// comparison: the plug-in is found by URI among the build's bundles, else among the installed
// ones; audio ports are connected per call, control inputs sit at their defaults unless set,
// outputs and event ports get scratch storage.
#pragma once

#include "BenchSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench_support
{
class Lv2Processor : public Processor
{
public:
    // controls: (symbol, value) pairs that replace defaults.
    Lv2Processor(const std::string& uri, const std::vector<std::pair<std::string, float>>& controls,
                 double sampleRate = 44100.0);
    ~Lv2Processor() override;
    Lv2Processor(const Lv2Processor&) = delete;
    Lv2Processor& operator=(const Lv2Processor&) = delete;

    bool isOpen() const;
    const std::string& error() const { return why; }
    void process(float** inputs, float** outputs, int frames) override;

private:
    struct World;
    std::unique_ptr<World> world;
    std::string why;
};
} // namespace bench_support
