// Editors at scales between the drawn sets, seen from a host: each control's frames as the X
// window shows them against the artwork program's own drawing at that scale (not committed), and
// the same gestures in panel pixels sending the same automation as at 1x.
#include "OpenFiles.h"
#include "PanelFixture.h"
#include "PanelPictures.h"

#include <cmath>
#include <malloc.h>
#include <set>
#include <string>
#include <tuple>

using namespace panel_test;

namespace
{
constexpr double kLeastPeakSignalToNoise = 30.0;

PanelFrame frameOf(const host::Picture& picture) { return {picture.width, picture.height, picture.pixels}; }

// Bytes the program's heap has handed out and not had back, the large blocks it maps one by one
// too.
std::size_t heapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// One plug-in's editor opened in an X window at a scale a host announced.
class ScaledPanel : public ::testing::TestWithParam<std::tuple<const PluginKind*, double>>
{
protected:
    void SetUp() override
    {
        // The scale comes from the host here, whatever the run's desktop says.
        if (scaleSource() != ScaleSource::none)
            GTEST_SKIP() << "runs once, in the run at 1x";
        window = openAt(fx, scale());
        if (!window)
            GTEST_SKIP() << "no X display with XTest";
    }

    const PluginKind& kind() const { return *std::get<0>(GetParam()); }
    double scale() const { return std::get<1>(GetParam()); }

    static std::unique_ptr<host::EditorWindow> openAt(testing_support::Instance& instance, double at)
    {
        EXPECT_EQ(announceScale(*instance.plugin, static_cast<float>(at)), 1);
        auto opened = std::make_unique<host::EditorWindow>(*instance.plugin);
        if (!opened->isAvailable())
            return nullptr;
        EXPECT_EQ(opened->open(), 1);
        opened->idle();
        return opened;
    }

    // What the window shows of the piece against frame of its strip as drawn at the scale.
    void expectFrameShown(const PanelPictures& drawing, const Piece& piece, int frame)
    {
        window->idle();
        EXPECT_GE(peakSignalToNoise(frameOf(pieceIn(window->capture(), piece, scale())),
                                    drawing.frame(piece.bitmapId, frame)),
                  kLeastPeakSignalToNoise)
            << "bitmap " << piece.bitmapId << " frame " << frame;
    }

    // Sound through the effect until the display has shown each of its frames or the sound ends;
    // each frame shown is held to the drawing.
    void expectDisplayFramesShown(const PanelPictures& drawing, const Piece& display)
    {
        std::set<int> seen;
        fx->setParameter(2, 1.0f);
        for (int step = 0; step < 120 && static_cast<int>(seen.size()) < display.frames; ++step)
        {
            const float level = 0.01f * static_cast<float>(step % 40);
            host::StereoBuffer in(1500);
            for (std::size_t i = 0; i < in.frames(); ++i)
                in.channel[0][i] = in.channel[1][i] = std::sin(0.03 * static_cast<double>(i)) < 0.0 ? -level : level;
            host::StereoBuffer out(in.frames());
            host::render(*fx.plugin, in, out, 500);
            const int frame = displayFrame(fx->getParameter(kind().reading), display.frames);
            if (seen.insert(frame).second)
                expectFrameShown(drawing, display, frame);
        }
        EXPECT_GE(seen.size(), 4u) << "frames of bitmap " << display.bitmapId << " shown";
    }

    testing_support::Instance fx{*std::get<0>(GetParam())};
    std::unique_ptr<host::EditorWindow> window;
};

// The gestures also at scales whose places round down as well as up.
using ScaledGestures = ScaledPanel;

std::string nameOf(const ::testing::TestParamInfo<std::tuple<const PluginKind*, double>>& info)
{
    return std::string(std::get<0>(info.param)->name) + "_at_" +
           std::to_string(std::lround(std::get<1>(info.param) * 100));
}
} // namespace

TEST_P(ScaledPanel, EveryFrameShownIsWithin30DecibelsOfTheArtworkDrawnAtThatScale)
{
    const PanelPictures drawing(kind().description, scale());
    int modeButton = 0;
    for (const Piece& piece : piecesOf(kind()))
    {
        SCOPED_TRACE(piece.bitmapId);
        switch (piece.kind)
        {
        case ControlKind::knob:
            for (int frame = 0; frame < piece.frames; ++frame)
            {
                // The middle of the values that show the frame.
                fx->setParameter(static_cast<VstInt32>(piece.tag), (frame + 0.5f) / (piece.frames - 1.0f));
                expectFrameShown(drawing, piece, frame);
            }
            break;
        case ControlKind::onOffButton:
            for (int frame : {0, 1})
            {
                fx->setParameter(static_cast<VstInt32>(piece.tag), static_cast<float>(frame));
                expectFrameShown(drawing, piece, frame);
            }
            break;
        case ControlKind::modeButton:
            // Lit when the Mode is its own, dark otherwise.
            fx->setParameter(kMode, kChorusModes[modeButton].value);
            expectFrameShown(drawing, piece, 1);
            fx->setParameter(kMode, kChorusModes[(modeButton + 1) % kNumChorusModes].value);
            expectFrameShown(drawing, piece, 0);
            ++modeButton;
            break;
        case ControlKind::display:
            expectDisplayFramesShown(drawing, piece);
            break;
        case ControlKind::presetSelector:
            // Its field carries the kit's text over the bitmap: the pixel tests hold it.
            break;
        }
    }
}

// Every open makes the panel's bitmaps for the scale and every close lets them go: 500 of each
// at 1.5 leave no file, no window and no more memory in use than one (LeakSanitizer, in the
// sanitizer build, sees anything left unreachable).
TEST_P(ScaledPanel, FiveHundredOpensAndClosesAtOneAndAHalfLeaveNothingBehind)
{
    if (scale() != 1.5)
        GTEST_SKIP() << "at 1.5 only";
    window->close();
    ASSERT_EQ(window->open(), 1);
    window->close();
    const int files = openFileCount();
    const std::size_t heap = heapInUse();
    ASSERT_NO_FATAL_FAILURE(openAndClose(*window, 500));
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(window->childWindows(), 0u);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // One open's bitmaps alone are megabytes; what the allocator keeps in its caches is far less.
    EXPECT_LT(heapInUse(), heap + (256u << 10));
#endif
}

// A circular drag, a linear one with Control held, the on/off plate, every mode button and a
// preset, all placed in panel pixels: what the host hears at the scale is what it hears at 1x.
TEST_P(ScaledGestures, TheSameGesturesInPanelPixelsSendWhatTheySendAtOne)
{
    const auto session = [this](host::EditorWindow& on, double at) {
        const Piece& onOff = pieceOf(kind(), ControlKind::onOffButton, kind().onOff);
        for (int knob = 0; knob < 3; ++knob)
        {
            const Point centre = centreOf(pieceOf(kind(), ControlKind::knob, knob));
            moveTo(on, centre.x + 20, centre.y, at);
            on.press();
            moveTo(on, centre.x + 5, centre.y + 12, at);
            moveTo(on, centre.x - 3, centre.y + 21, at);
            on.release();
            on.holdControl(true);
            moveTo(on, centre.x, centre.y, at);
            on.press();
            for (int dx : {7, 19, 33, 2, -11})
                moveTo(on, centre.x + dx, centre.y - dx / 3, at);
            on.release();
            on.holdControl(false);
        }
        click(on, onOff.left + 100, onOff.top + 30, at);
        for (const Piece& piece : piecesOf(kind()))
            if (piece.kind == ControlKind::modeButton)
                click(on, piece.left + 9, piece.top + 11, at);
        const Piece& selector = selectorOf(kind());
        click(on, selector.left + 20, selector.top + selector.frameHeight / 2, at);
        const Point entry = presetEntryOf(kind(), 3);
        click(on, entry.x, entry.y, at);
        on.idle();
    };
    // At 1x in a window over the other, gone before the other's turn.
    testing_support::Instance normal(kind());
    {
        const std::unique_ptr<host::EditorWindow> atOne = openAt(normal, 1.0);
        normal.host.clearCalls();
        session(*atOne, 1.0);
    }

    fx.host.clearCalls();
    session(*window, scale());
    const std::vector<EditCall> heard = editCallsOf(fx.host);
    ASSERT_GE(heard.size(), 20u);
    EXPECT_EQ(heard, editCallsOf(normal.host));
    EXPECT_EQ(fx->program(), 3);
}

INSTANTIATE_TEST_SUITE_P(Panels, ScaledPanel,
                         ::testing::Combine(::testing::Values(&testing_support::kDistortion, &testing_support::kChorus),
                                            ::testing::Values(1.5, 2.5)),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Panels, ScaledGestures,
                         ::testing::Combine(::testing::Values(&testing_support::kDistortion, &testing_support::kChorus),
                                            ::testing::Values(1.25, 1.5, 1.75, 2.5, 3.0)),
                         nameOf);
