// Writes a bundle's turtle from the plug-in's description and preset table, at build time:
// manifest.ttl, <bundle>.ttl (plug-in, ports, UI) and presets.ttl.
//   usage: <program> <bundle folder> <minor> <micro>
// The minor and micro versions are the project's; hosts compare them to see an update.
#include "Lv2Edition.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Prefixes hold only within one turtle document, so each of the three files starts with this whole
// block.
constexpr const char* kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The shortest decimal that reads back as the same single-precision value, whether a host
// parses it as a float or as a double and then narrows it; always with a decimal point, so
// turtle reads a number with a fraction.
std::string number(float value)
{
    // Nine digits with sign, point and exponent, as in -1.23456789e-38, take 15 characters, so the
    // buffer has room to spare.
    char text[32] = {};
    // Tries one digit more each time and stops at the first text that reads back. For 0.25, one
    // digit gives 0.2, which fails, and two give 0.25, which is kept. Nine significant digits are
    // enough for every finite float, so the last pass settles any that are left.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value && static_cast<float>(std::strtod(text, nullptr)) == value)
            break;
    }
    std::string result(text);
    // 1.0f prints as 1 and becomes 1.0. Text with an exponent, such as 1e-05, is left alone:
    // turtle already reads it as a double, and a suffix after the exponent would spoil it.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

// A turtle string: the names hold no quote or backslash, but say so if one ever does.
std::string quoted(const char* text)
{
    std::string result = "\"";
    for (const char* c = text; *c; ++c)
    {
        if (*c == '"' || *c == '\\')
            result += '\\';
        result += *c;
    }
    return result + "\"";
}

std::string iri(const std::string& uri) { return "<" + uri + ">"; }

// Hosts read the manifest to discover what a bundle holds and follow rdfs:seeAlso for the rest.
// The file names here are relative to the bundle's folder and must match the ones main writes: the
// bundle name with .ttl, and presets.ttl.
std::string manifest(const EffectDescription& d)
{
    const std::string name = lv2::bundleName(d);
    std::ostringstream out;
    out << kPrefixes;
    out << iri(lv2::pluginUri(d)) << "\n    a lv2:Plugin ;\n    lv2:binary <" << name << "_dsp.so> ;\n"
        << "    rdfs:seeAlso <" << name << ".ttl> .\n\n";
    out << iri(lv2::uiUri(d)) << "\n    a ui:X11UI ;\n    ui:binary <" << name << "_ui.so> ;\n"
        << "    rdfs:seeAlso <" << name << ".ttl> .\n";
    // Each preset is announced with the same URI and label that presets() uses, since hosts join
    // the two descriptions by URI.
    for (int p = 0; p < kNumPrograms; ++p)
        out << "\n"
            << iri(lv2::presetUri(d, p)) << "\n    a pset:Preset ;\n    lv2:appliesTo " << iri(lv2::pluginUri(d))
            << " ;\n    rdfs:label " << quoted(d.factoryPrograms[p].name) << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

// Writes the inside of one port's brackets and leaves the last statement without a terminator. The
// optional properties below can therefore each begin with their own semicolon, and the caller
// closes the bracket.
void controlPort(std::ostringstream& out, const EffectDescription& d, int index)
{
    const ParameterInfo& parameter = d.parameters[index];
    out << "        a lv2:InputPort, lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << lv2::symbolOf(parameter.name) << "\" ;\n"
        << "        lv2:name " << quoted(parameter.name) << " ;\n"
        << "        lv2:default " << number(d.factoryPrograms[0].value(index)) << " ;\n"
        << "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
    // An on/off parameter still spans 0.0 to 1.0; the property tells hosts to treat it as a
    // switch.
    if (parameter.display == DisplayRule::onOff)
        out << " ;\n        lv2:portProperty lv2:toggled";
    if (parameter.numSteps > 0)
    {
        // All points are objects of one lv2:scalePoint, so commas separate them and the first gets
        // only a space. Three steps give three bracketed pairs with two commas.
        out << " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint";
        for (int s = 0; s < parameter.numSteps; ++s)
            out << (s ? " ,\n            " : " ") << "[ rdfs:label " << quoted(parameter.steps[s].name)
                << " ; rdf:value " << number(parameter.steps[s].value) << " ]";
    }
}

// Like controlPort, it ends without a terminator and leaves the bracket to the caller. The index
// must come from lv2::Ports, because Lv2Instance::connect uses the same numbering to tell the
// buffers apart.
void audioPort(std::ostringstream& out, int index, bool input, int channel)
{
    const char* side = channel == 0 ? "Left" : "Right";
    out << "        a lv2:" << (input ? "InputPort" : "OutputPort") << ", lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << (input ? "in_" : "out_") << (channel == 0 ? "left" : "right") << "\" ;\n"
        << "        lv2:name \"" << (input ? "In " : "Out ") << side << "\"";
}

// The LV2 class hosts file the plug-in under.
const char* pluginClass(EffectCategory category)
{
    switch (category)
    {
    case EffectCategory::distortion:
        return "DistortionPlugin";
    case EffectCategory::chorus:
        return "ChorusPlugin";
    }
    // Any other category gets the general LV2 class, which is valid for every plug-in.
    return "Plugin";
}

std::string plugin(const EffectDescription& d, int minor, int micro)
{
    // Ports are written in index order. With 10 parameters, they take 0 to 9, the reading is 10,
    // the inputs are 11 and 12, and the outputs 13 and 14.
    const lv2::Ports ports(d);
    std::ostringstream out;
    out << kPrefixes;
    out << iri(lv2::pluginUri(d)) << "\n    a lv2:Plugin, lv2:" << pluginClass(d.category) << ", doap:Project ;\n"
        << "    doap:name " << quoted(d.productName) << " ;\n"
        << "    doap:maintainer [ foaf:name \"" << kVendorName << "\" ] ;\n"
        << "    lv2:minorVersion " << minor << " ;\n    lv2:microVersion " << micro << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    ui:ui " << iri(lv2::uiUri(d)) << " ;\n"
        << "    lv2:port [\n";
    // A separator can follow every parameter unconditionally, because the reading and the audio
    // ports always come after.
    for (int i = 0; i < d.numParams; ++i)
    {
        controlPort(out, d, i);
        out << "\n    ] , [\n";
    }
    out << "        a lv2:OutputPort, lv2:ControlPort ;\n"
        << "        lv2:index " << ports.reading() << " ;\n"
        << "        lv2:symbol \"" << lv2::symbolOf(d.readingName) << "\" ;\n"
        << "        lv2:name " << quoted(d.readingName) << " ;\n"
        << "        lv2:minimum 0.0 ;\n        lv2:maximum 1.0\n    ] , [\n";
    for (int c = 0; c < 2; ++c)
    {
        audioPort(out, ports.audioIn(c), true, c);
        out << "\n    ] , [\n";
    }
    for (int c = 0; c < 2; ++c)
    {
        audioPort(out, ports.audioOut(c), false, c);
        // The second output is the last port, so it closes the list and ends the plug-in's
        // statement with a full stop instead of opening another bracket.
        out << (c == 0 ? "\n    ] , [\n" : "\n    ] .\n\n");
    }

    // The panel follows every control port, the reading included; it takes the host's scale
    // factor, given as an option, at instantiation.
    out << iri(lv2::uiUri(d)) << "\n    a ui:X11UI ;\n"
        << "    lv2:requiredFeature ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:resize, ui:touch, ui:noUserResize, opts:options, urid:map ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    ui:portNotification";
    // Runs one past the last parameter: the extra pass, i equal to numParams, adds the reading.
    // Each symbol must come out as in the port list above, since the host finds the port to report
    // by it.
    for (int i = 0; i <= d.numParams; ++i)
        out << (i ? " ,\n        " : " ") << "[ ui:plugin " << iri(lv2::pluginUri(d)) << " ; lv2:symbol \""
            << lv2::symbolOf(i < d.numParams ? d.parameters[i].name : d.readingName)
            << "\" ; ui:protocol ui:floatProtocol ]";
    out << " .\n";
    return out.str();
}

// Gives each program's values by port symbol, not by index, so symbolOf has to yield the same text
// here as in controlPort. The reading is left out because it is an output.
std::string presets(const EffectDescription& d)
{
    std::ostringstream out;
    out << kPrefixes;
    for (int p = 0; p < kNumPrograms; ++p)
    {
        out << (p ? "\n" : "") << iri(lv2::presetUri(d, p)) << "\n    a pset:Preset ;\n    lv2:appliesTo "
            << iri(lv2::pluginUri(d)) << " ;\n    rdfs:label " << quoted(d.factoryPrograms[p].name) << " ;\n"
            << "    lv2:port";
        // number() makes these read back as the exact factory floats.
        // PanelEffect::followProgramOfValues depends on that, as it compares without tolerance to
        // show which program is loaded.
        for (int i = 0; i < d.numParams; ++i)
            out << (i ? " ,\n        " : " ") << "[ lv2:symbol \"" << lv2::symbolOf(d.parameters[i].name)
                << "\" ; pset:value " << number(d.factoryPrograms[p].value(i)) << " ]";
        out << " .\n";
    }
    return out.str();
}

// A file that cannot be opened leaves the stream failed, so the result is false then too. Flushing
// before the test brings out errors that buffering would otherwise hide until the destructor, and
// binary mode keeps the line ends the same on every platform.
bool write(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file.flush());
}
} // namespace

int main(int argc, char** argv)
{
    // The program name and exactly three arguments. Wrong usage exits with 2 and a failed write
    // with 1, so a build script can tell them apart.
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <bundle folder> <minor version> <micro version>\n", argv[0]);
        return 2;
    }
    const EffectDescription& d = editionDescription();
    const std::string folder = std::string(argv[1]) + "/";
    // Stops at the first file that fails, so files written before it stay in the folder. The
    // folder itself must already exist, as opening a file does not create it.
    if (!write(folder + "manifest.ttl", manifest(d)) ||
        !write(folder + lv2::bundleName(d) + ".ttl", plugin(d, std::atoi(argv[2]), std::atoi(argv[3]))) ||
        !write(folder + "presets.ttl", presets(d)))
    {
        std::fprintf(stderr, "%s: cannot write the turtle into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
