// Which frame of each film strip the editors draw for a value, read back from the X window and
// compared with the committed artwork.
#include "PanelFixture.h"

#include <cmath>

using namespace panel_test;
using testing_support::kDistortion;

using PanelPixels = EditorWindowTest;

TEST_P(PanelPixels, KnobsShowFrameFloorOfValueTimes54)
{
    openEditor();
    for (float value : {0.0f, 0.3f, 0.5f, 0.52f, 0.999f, 1.0f, -0.2f, 1.5f})
        for (int knob = 0; knob < 3; ++knob)
        {
            fx->setParameter(knob, value);
            window->idle();
            EXPECT_EQ(shownFrame(ControlKind::knob, knob), knobFrameOf(knob, std::clamp(value, 0.0f, 1.0f)))
                << "knob " << knob << " at " << value;
        }
}

TEST_P(PanelPixels, OnOffShowsTheLitLampExactlyWhenOn)
{
    const int onOff = onOffIndex();
    openEditor();
    for (float value : {0.0f, 1.0f, 0.0f, 0.5f})
    {
        fx->setParameter(onOff, value);
        window->idle();
        EXPECT_EQ(shownFrame(ControlKind::onOffButton, onOff), onOffFrame(value)) << value;
    }
}

TEST_P(PanelPixels, TheDisplayShowsItsReadingRounded)
{
    openEditor();
    const Piece& display = pieceOf(kind(), ControlKind::display, kind().reading);
    // Silence, then square waves ever louder, driven hard.
    fx->setParameter(2, 1.0f);
    std::vector<int> seen;
    for (float level : {0.0f, 0.1f, 0.5f, 1.0f})
    {
        host::StereoBuffer in(44100);
        for (std::size_t i = 0; i < in.frames(); ++i)
            in.channel[0][i] = in.channel[1][i] = std::sin(0.03 * static_cast<double>(i)) < 0.0 ? -level : level;
        host::StereoBuffer out(in.frames());
        host::render(*fx.plugin, in, out, 512);
        const float reading = fx->getParameter(kind().reading);
        window->idle();
        const int frame = art.shownFrame(window->capture(), display);
        EXPECT_EQ(frame, displayFrame(reading, display.frames)) << "reading " << reading;
        seen.push_back(frame);
    }
    // The shown frame is searched among all frames of the strip, the meter's two unused ones too.
    EXPECT_EQ(art.frameCount(display), &kind() == &kDistortion ? 12 : 10);
    if (&kind() == &kDistortion)
    {
        EXPECT_GT(seen.back(), seen.front()) << "the readings should differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelPixels, kBothPlugins, testing_support::kindName);
