// Editors seen from a host: each plug-in's editor open in a real X11 window (EditorWindow),
// with what the window shows compared against the committed artwork, piece by piece, where
// the plug-in's description places them.
//
// The same tests run with the panels at 2x: KARVO_EDITOR_SCALE_FROM=desktop on an X server whose
// Xft.dpi says 192, KARVO_EDITOR_SCALE_FROM=host on a normal one, the tests then telling each
// instance the factor 2 as a host does (a VST 2 editor through the opcode, an LV2 UI through its
// options). Pointer positions are given in panel pixels and land on
// the window at the scale, the window's pixels are compared with the 2x artwork, and everything
// a host sees must be exactly what it sees at 1x.
#pragma once

#include "CBitmap.h"
#include "COptionMenu.h"
#include "EditorWindow.h"
#include "PanelScale.h"
#include "PluginFixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace panel_test
{
using testing_support::PluginKind;

// A film strip placed on the panel: one control of the description.
using Piece = PanelControl;

inline const PanelDescription& piecesOf(const PluginKind& kind) { return kind.description.panel; }

// The control of a kind showing parameter or reading index; for mode buttons, the index-th one.
inline const Piece& pieceOf(const PluginKind& kind, ControlKind pieceKind, int index)
{
    int modeButtons = 0;
    for (const Piece& piece : piecesOf(kind))
        if (piece.kind == pieceKind &&
            (pieceKind == ControlKind::modeButton ? modeButtons++ == index : piece.tag == index))
            return piece;
    ADD_FAILURE() << "no such piece";
    return *piecesOf(kind).begin();
}

// The preset selector, which shows no parameter.
inline const Piece& selectorOf(const PluginKind& kind) { return *piecesOf(kind).first(ControlKind::presetSelector); }

// Where this run's scale of 2 comes from, if it has one.
enum class ScaleSource
{
    none,
    desktop,
    host
};
inline ScaleSource scaleSource()
{
    const char* from = std::getenv("KARVO_EDITOR_SCALE_FROM");
    if (!from)
        return ScaleSource::none;
    return std::strcmp(from, "desktop") == 0 ? ScaleSource::desktop
           : std::strcmp(from, "host") == 0  ? ScaleSource::host
                                             : ScaleSource::none;
}
// The scale of an instance the tests have told nothing, and of one they told what a host would.
inline int desktopScale() { return scaleSource() == ScaleSource::desktop ? 2 : 1; }
inline int testedScale() { return scaleSource() == ScaleSource::none ? 1 : 2; }

// A host's word on the editor's scale, through effVendorSpecific; the plug-in's answer.
inline VstIntPtr announceScale(host::Plugin& plugin, float factor, VstInt32 index = kScaleFactorVendorIndex,
                               VstIntPtr value = kScaleFactorVendorValue)
{
    return plugin.dispatch(effVendorSpecific, index, value, nullptr, factor);
}

// The committed BMPs drawn for scale, decoded by the kit.
class Artwork
{
public:
    explicit Artwork(const PluginKind& kind, int scale = 1)
        : folder(std::string(ARTWORK_DIR) + "/" + kind.name + (scale == 2 ? "/2x/" : "/")), scale(scale)
    {
    }
    ~Artwork()
    {
        for (auto& [id, bitmap] : bitmaps)
            bitmap->forget();
    }
    Artwork(const Artwork&) = delete;
    Artwork& operator=(const Artwork&) = delete;

    const CBitmap& bitmap(int id)
    {
        CBitmap*& bitmap = bitmaps[id];
        if (!bitmap)
        {
            std::ifstream file(folder + std::to_string(id) + ".bmp", std::ios::binary);
            const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                                   std::istreambuf_iterator<char>());
            bitmap = new CBitmap(bytes.data(), bytes.size(), scale);
            EXPECT_TRUE(bitmap->isLoaded()) << folder << id;
        }
        return *bitmap;
    }
    int frameCount(const Piece& piece) { return bitmap(piece.bitmapId).getHeight() / piece.frameHeight; }

    // Whether the screen shows frame of the piece's strip at the piece's place, pixel for pixel.
    bool shows(const host::Picture& screen, const Piece& piece, int frame)
    {
        const CBitmap& strip = bitmap(piece.bitmapId);
        const int frameHeight = piece.frameHeight * scale;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < strip.getPixelWidth(); ++x)
                if (screen.at(piece.left * scale + x, piece.top * scale + y) !=
                    strip.getPixels()[(frame * frameHeight + y) * strip.getPixelWidth() + x])
                    return false;
        return true;
    }

    // The strip frame the screen shows at the piece, or -1 for none; every frame of the strip is
    // looked at, also those a control should never show.
    int shownFrame(const host::Picture& screen, const Piece& piece)
    {
        for (int frame = 0; frame < frameCount(piece); ++frame)
            if (shows(screen, piece, frame))
                return frame;
        return -1;
    }

    // Pixels outside the selector field that differ from the background with frames[i] of the
    // i-th piece drawn over it; the host's margin right and below must show the host's black.
    int mismatches(const host::Picture& screen, const PluginKind& kind, const std::vector<int>& frames)
    {
        const CBitmap& background = bitmap(piecesOf(kind).backgroundId);
        host::Picture expected = screen;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                expected.pixels[static_cast<std::size_t>(y * screen.width + x)] =
                    x < background.getPixelWidth() && y < background.getPixelHeight()
                        ? background.getPixels()[y * background.getPixelWidth() + x]
                        : 0xff000000u;
        std::vector<bool> skip(expected.pixels.size(), false);
        const PanelDescription& pieces = piecesOf(kind);
        for (int i = 0; i < pieces.numControls; ++i)
        {
            const Piece& piece = pieces.controls[i];
            const CBitmap& strip = bitmap(piece.bitmapId);
            const int frameHeight = piece.frameHeight * scale;
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < strip.getPixelWidth(); ++x)
                {
                    const std::size_t at =
                        static_cast<std::size_t>((piece.top * scale + y) * screen.width + piece.left * scale + x);
                    if (piece.kind == ControlKind::presetSelector)
                        skip[at] = true;
                    else
                        expected.pixels[at] =
                            strip.getPixels()[(frames[static_cast<std::size_t>(i)] * frameHeight + y) *
                                                  strip.getPixelWidth() +
                                              x];
                }
        }
        int count = 0;
        for (std::size_t i = 0; i < expected.pixels.size(); ++i)
            count += !skip[i] && expected.pixels[i] != screen.pixels[i];
        return count;
    }

private:
    std::string folder;
    int scale;
    std::map<int, CBitmap*> bitmaps;
};

// The frame each kind of control must show for a value: a knob the frame its value reaches, a
// display the nearest, both over the frames the control shows.
inline int knobFrame(float value, int frames)
{
    return value < 0.0f ? 0 : static_cast<int>(std::floor(value * (frames - 1.0)));
}
inline int onOffFrame(float value) { return value == 0.0f ? 0 : 1; }
inline int displayFrame(float reading, int frames)
{
    return reading <= 0.0f ? 0 : static_cast<int>(std::min(reading, 1.0f) * (frames - 1.0) + 0.5);
}

// A place on the panel, in panel pixels: window coordinates at scale 1.
struct Point
{
    int x, y;
};

inline Point centreOf(const Piece& piece) { return {piece.left + piece.width / 2, piece.top + piece.frameHeight / 2}; }

// The pointer, given in panel pixels, on a window that shows the panel at scale.
inline void moveTo(host::EditorWindow& window, int x, int y, double scale)
{
    window.moveTo(scaledLength(x, scale), scaledLength(y, scale));
}
inline void click(host::EditorWindow& window, int x, int y, double scale)
{
    window.click(scaledLength(x, scale), scaledLength(y, scale));
}

// Opens the closed window's editor and closes it again, times over, with an idle while it is
// open; stops at the first open refused. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
inline void openAndClose(host::EditorWindow& window, int times)
{
    for (int i = 0; i < times; ++i)
    {
        ASSERT_EQ(window.open(), 1) << "open " << i;
        window.idle();
        window.close();
    }
}

// What a picture of a window that shows the panel at scale shows of a piece.
inline host::Picture pieceIn(const host::Picture& picture, const Piece& piece, double scale)
{
    return picture.crop(scaledLength(piece.left, scale), scaledLength(piece.top, scale),
                        scaledSpan(piece.left, piece.width, scale), scaledSpan(piece.top, piece.frameHeight, scale));
}

// Where entry of the open preset list is, under the selector.
inline Point presetEntryOf(const PluginKind& kind, int entry)
{
    const Piece& selector = selectorOf(kind);
    return {selector.left + 20, selector.top + selector.frameHeight + entry * COptionMenuList::kEntryHeight +
                                    COptionMenuList::kEntryHeight / 2};
}

// The frames every piece must show for the values valueOf(tag) gives by parameter or reading
// index, mode buttons lit as given (-1: all dark).
template <class ValueOf> std::vector<int> framesOf(const PluginKind& kind, ValueOf valueOf, int litModeButton)
{
    std::vector<int> frames;
    int modeButton = 0;
    for (const Piece& piece : piecesOf(kind))
    {
        const float value = valueOf(piece.tag);
        switch (piece.kind)
        {
        case ControlKind::knob:
            frames.push_back(knobFrame(value, piece.frames));
            break;
        case ControlKind::onOffButton:
            frames.push_back(onOffFrame(value));
            break;
        case ControlKind::display:
            frames.push_back(displayFrame(value, piece.frames));
            break;
        case ControlKind::modeButton:
            frames.push_back(modeButton++ == litModeButton ? 1 : 0);
            break;
        case ControlKind::presetSelector:
            frames.push_back(0);
            break;
        }
    }
    return frames;
}

// The same for the effect's current values.
inline std::vector<int> framesFor(const PluginKind& kind, host::Plugin& fx, int litModeButton)
{
    return framesOf(
        kind, [&](long tag) { return fx.getParameter(static_cast<VstInt32>(tag)); }, litModeButton);
}

// The mode button the chorus must light for its Mode value; -1 for the distortion.
inline int litModeButtonOf(const PluginKind& kind, host::Plugin& fx)
{
    return &kind == &testing_support::kChorus ? chorusModeIndex(fx.getParameter(kMode)) : -1;
}

// A begin or end of edit (value 0) or an automation message, as the host saw it.
struct EditCall
{
    VstInt32 opcode;
    VstInt32 index;
    float value;
    bool operator==(const EditCall& o) const { return opcode == o.opcode && index == o.index && value == o.value; }
};

inline std::ostream& operator<<(std::ostream& out, const EditCall& c)
{
    return out << "{" << c.opcode << ", " << c.index << ", " << c.value << "}";
}

// Begin/end of edit and automation as the host saw them, as records of {opcode, index, value}.
template <class Call = EditCall> std::vector<Call> editCallsOf(const host::Host& host)
{
    std::vector<Call> seen;
    for (const host::Host::Call& call : host.calls())
        if (call.opcode == audioMasterAutomate)
            seen.push_back({call.opcode, call.index, call.opt});
        else if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit)
            seen.push_back({call.opcode, call.index, 0.0f});
    return seen;
}

// One instance of a plug-in with its editor window; skipped without an X display.
class EditorWindowTest : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    void SetUp() override
    {
        if (scaleSource() == ScaleSource::host)
        {
            ASSERT_EQ(announceScale(*fx.plugin, 2.0f), 1);
        }
        window = std::make_unique<host::EditorWindow>(*fx.plugin);
        if (!window->isAvailable())
            GTEST_SKIP() << "no X display with XTest";
    }
    void TearDown() override { window.reset(); }

    const PluginKind& kind() const { return *GetParam(); }
    bool isChorus() const { return &kind() == &testing_support::kChorus; }
    // The parameter the on/off button switches.
    VstInt32 onOffIndex() const { return kind().onOff; }
    host::Host& hostSide() { return fx.host; }

    void openEditor()
    {
        ASSERT_EQ(window->open(), 1);
        hostSide().clearCalls();
    }

    // The pointer, given in panel pixels, on the window at the panel's scale.
    static int scale() { return testedScale(); }
    void moveTo(int x, int y) { panel_test::moveTo(*window, x, y, scale()); }
    void click(int x, int y) { panel_test::click(*window, x, y, scale()); }
    // What the screen shows of a rectangle given in panel pixels.
    host::Picture captureScreen(int left, int top, int width, int height)
    {
        return window->captureScreen(left * scale(), top * scale(), width * scale(), height * scale());
    }

    std::vector<int> expectedFrames(int litModeButton) { return framesFor(kind(), *fx.plugin, litModeButton); }
    int litModeButton() { return litModeButtonOf(kind(), *fx.plugin); }

    int knobFrameOf(int knob, float value) { return knobFrame(value, pieceOf(kind(), ControlKind::knob, knob).frames); }

    int shownFrame(ControlKind pieceKind, int index)
    {
        return art.shownFrame(window->capture(), pieceOf(kind(), pieceKind, index));
    }

    // Begin/end of edit and automation as the host saw them.
    std::vector<EditCall> editCalls() { return editCallsOf(hostSide()); }
    std::vector<float> automationOf(VstInt32 index)
    {
        std::vector<float> values;
        for (const EditCall& call : editCalls())
            if (call.opcode == audioMasterAutomate && call.index == index)
                values.push_back(call.value);
        return values;
    }

    testing_support::Instance fx{*GetParam()};
    std::unique_ptr<host::EditorWindow> window;
    Artwork art{*GetParam(), testedScale()};
};

inline const auto kBothPlugins = ::testing::Values(&testing_support::kDistortion, &testing_support::kChorus);
} // namespace panel_test
