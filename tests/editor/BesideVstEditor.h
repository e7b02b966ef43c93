// Another format's editor of a plug-in held to its VST 2 editor: each opened in a window of its own
// in turn (a window over the other would take its pointer events and hide its pixels), the same
// sessions played in both, and what the two windows show compared pixel for pixel.
#pragma once

#include "PanelFixture.h"

#include <string>

namespace panel_test
{
// The factor this run's host gives (the VST 2 editor through the opcode, the other format's
// editor its own way), or 0 when it gives none.
inline float hostFactor() { return scaleSource() == ScaleSource::host ? 2.0f : 0.0f; }

// The plug-in a test's parameter names: a kind itself, or an edition of one.
inline const PluginKind& kindOf(const PluginKind* kind) { return *kind; }
template <class Edition> const PluginKind& kindOf(const Edition* edition) { return *edition->kind; }

// The VST 2 editor of one plug-in beside the editor of another format; skipped without an X
// display. format ends the names of the other editor's pictures saved when the two differ.
template <class Param> class BesideVstEditorTest : public ::testing::TestWithParam<Param>
{
protected:
    explicit BesideVstEditorTest(const char* format) : format(format) {}

    void SetUp() override
    {
        if (hostFactor() != 0.0f)
        {
            ASSERT_EQ(announceScale(*vst.plugin, hostFactor()), 1);
        }
        host::EditorWindow probe(*vst.plugin);
        if (!probe.isAvailable())
            GTEST_SKIP() << "no X display with XTest";
        width = probe.width();
        height = probe.height();
    }

    const PluginKind& kind() const { return kindOf(this->GetParam()); }
    const PanelDescription& panel() const { return kind().description.panel; }

    // The VST 2 editor opened, then what happens, then what its window shows.
    template <class Session> host::Picture inVstEditor(Session session)
    {
        host::EditorWindow window(*vst.plugin);
        EXPECT_EQ(window.open(), 1);
        window.idle();
        vst.host.clearCalls();
        session(window);
        window.idle();
        return window.capture();
    }
    // The same for the other format's editor, in a host window of the size given (a 0 for the
    // VST 2 editor's).
    template <class Session>
    host::Picture inWindowOf(host::EmbeddedEditor& editor, Session session, int windowWidth, int windowHeight)
    {
        host::EditorWindow window(editor, windowWidth ? windowWidth : width, windowHeight ? windowHeight : height);
        EXPECT_EQ(window.open(), 1);
        window.idle();
        session(window);
        window.idle();
        return window.capture();
    }

    // A circular drag on a knob, a linear one with Control held and a click on the on/off plate,
    // on a panel shown at the scale given.
    auto edits(int at) const
    {
        const Piece& onOff = pieceOf(kind(), ControlKind::onOffButton, kind().onOff);
        const Point knob = centreOf(pieceOf(kind(), ControlKind::knob, 2));
        const int x = knob.x, y = knob.y;
        return [=, &onOff](host::EditorWindow& window) {
            moveTo(window, x + 20, y, at);
            window.press();
            moveTo(window, x + 5, y + 12, at);
            moveTo(window, x, y + 20, at);
            window.release();
            window.holdControl(true);
            moveTo(window, x, y, at);
            window.press();
            moveTo(window, x + 30, y, at);
            window.release();
            window.holdControl(false);
            click(window, onOff.left + 100, onOff.top + 30, at);
        };
    }

    // Opens the preset list and clicks its entry.
    void choose(host::EditorWindow& window, int entry) const
    {
        const Piece& selector = selectorOf(kind());
        click(window, selector.left + 20, selector.top + selector.frameHeight / 2, scale);
        const Point at = presetEntryOf(kind(), entry);
        click(window, at.x, at.y, scale);
        window.idle();
    }

    // Pixels of the window that differ from the artwork at its scale, for the values of the
    // VST 2 instance.
    int artworkMismatches(const host::Picture& picture, int at)
    {
        Artwork art(kind(), at);
        return art.mismatches(picture, kind(), framesFor(kind(), *vst.plugin, litModeButtonOf(kind(), *vst.plugin)));
    }

    // Whether the other editor's picture is the VST 2 editor's; both are saved, named by what,
    // when not.
    ::testing::AssertionResult same(const host::Picture& expected, const host::Picture& actual, const char* what)
    {
        if (expected.pixels == actual.pixels && !expected.pixels.empty())
            return ::testing::AssertionSuccess();
        int differing = 0;
        for (std::size_t i = 0; i < expected.pixels.size() && i < actual.pixels.size(); ++i)
            differing += expected.pixels[i] != actual.pixels[i];
        const std::string name = std::string(CAPTURE_DIR) + "/" + kind().name + "-" + what;
        expected.savePng(name + "-vst.png");
        actual.savePng(name + "-" + format + ".png");
        return ::testing::AssertionFailure() << differing << " pixels differ from the VST 2 editor's (" << name << ")";
    }

    // Device pixels per panel pixel in this run.
    static inline const int scale = testedScale();

    testing_support::Instance vst{kindOf(this->GetParam())};
    int width = 0, height = 0;

private:
    const char* format;
};
} // namespace panel_test
