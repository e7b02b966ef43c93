// The scale a host announces through effVendorSpecific: which factors are taken, the rectangle
// they give (the scale rule: 1 to 3 in quarters), and a change of scale while the editor is open.
#include "GoldenValues.h"
#include "PanelFixture.h"
#include "PanelScale.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

using namespace panel_test;

namespace
{
std::pair<int, int> rectOf(host::Plugin& plugin)
{
    ERect* rect = nullptr;
    if (plugin.dispatch(effEditGetRect, 0, 0, &rect) != 1 || !rect)
        return {0, 0};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

// The editor's rectangle at a scale of 1: the panel and the host's margin.
std::pair<int, int> normalRectOf(const PluginKind& kind)
{
    const PanelDescription& panel = kind.description.panel;
    return {panel.width + testing_support::kEditorMarginRight, panel.height + testing_support::kEditorMarginBelow};
}
} // namespace

class AnnouncedScale : public ::testing::TestWithParam<const PluginKind*>
{
};

TEST_P(AnnouncedScale, TheHostsFactorGivesTheRectangleAtTheNearestQuarterFromOneToThree)
{
    struct Case
    {
        float factor;
        VstIntPtr answer;
        double scale; // of the rectangle afterwards; a factor not taken leaves the one before
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 1, 1.0},  {1.25f, 1, 1.25},    {1.5f, 1, 1.5}, {1.75f, 1, 1.75}, {2.0f, 1, 2.0},
        {2.5f, 1, 2.5},  {3.0f, 1, 3.0},      {0.0f, 0, 3.0}, {kNaN, 0, 3.0},   {10.0f, 1, 3.0},
        {-2.0f, 0, 3.0}, {kInfinity, 0, 3.0}, {1.1f, 1, 1.0}, {1.4f, 1, 1.5},   {0.5f, 1, 1.0},
    };
    testing_support::Instance fx(*GetParam());
    const auto [width, height] = normalRectOf(*GetParam());
    for (const Case& c : cases)
    {
        EXPECT_EQ(announceScale(*fx.plugin, c.factor), c.answer) << c.factor;
        EXPECT_EQ(rectOf(*fx.plugin), std::make_pair(scaledLength(width, c.scale), scaledLength(height, c.scale)))
            << c.factor;
    }
    // Other vendors' requests are not ours.
    EXPECT_EQ(announceScale(*fx.plugin, 2.0f, 0), 0);
    EXPECT_EQ(announceScale(*fx.plugin, 2.0f, kScaleFactorVendorIndex, 0), 0);
    EXPECT_EQ(rectOf(*fx.plugin), std::make_pair(width, height));
}

// Toolkits that scale by whole factors tell their programs through GDK_SCALE; a host that says
// nothing gets the desktop's word.
TEST_P(AnnouncedScale, WithoutTheHostsWordGdkScaleTwoDoublesTheRectangle)
{
    const char* saved = std::getenv("GDK_SCALE");
    const std::string previous = saved ? saved : "";
    setenv("GDK_SCALE", "2", 1);
    testing_support::Instance fx(*GetParam());
    const std::pair<int, int> rect = rectOf(*fx.plugin);
    if (saved)
        setenv("GDK_SCALE", previous.c_str(), 1);
    else
        unsetenv("GDK_SCALE");
    const auto [width, height] = normalRectOf(*GetParam());
    EXPECT_EQ(rect, std::make_pair(2 * width, 2 * height));
}

// A desktop says its density in the X display's Xft.dpi resource, 96 at normal density; a host
// that says nothing gets the scale of that over 96, by the same rule.
TEST_P(AnnouncedScale, WithoutTheHostsWordTheDesktopsXftDpiGivesTheScale)
{
    if (scaleSource() != ScaleSource::none || std::getenv("GDK_SCALE"))
        GTEST_SKIP() << "in the run at 1x only";
    // A window of the run's own keeps the X server, and the resources set on it, alive.
    testing_support::Instance keeper(*GetParam());
    host::EditorWindow keep(*keeper.plugin);
    if (!keep.isAvailable())
        GTEST_SKIP() << "no X display";
    const std::pair<int, double> cases[] = {{96, 1.0},  {120, 1.25}, {144, 1.5},  {168, 1.75},
                                            {192, 2.0}, {288, 3.0},  {110, 1.25}, {400, 3.0}};
    const auto [width, height] = normalRectOf(*GetParam());
    for (const auto& [dpi, scale] : cases)
    {
        const std::string set = "echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -nocpp -merge";
        ASSERT_EQ(std::system(set.c_str()), 0);
        testing_support::Instance fx(*GetParam());
        EXPECT_EQ(rectOf(*fx.plugin), std::make_pair(scaledLength(width, scale), scaledLength(height, scale))) << dpi;
    }
    ASSERT_EQ(std::system("echo 'Xft.dpi: 96' | xrdb -nocpp -merge"), 0);
}

INSTANTIATE_TEST_SUITE_P(Panels, AnnouncedScale, kBothPlugins, testing_support::kindName);

using ScaleChange = EditorWindowTest;

TEST_P(ScaleChange, WhileOpenTheHostIsAskedToResizeAndThePanelFollowsAtOnceOnlyWhenItDoes)
{
    const auto [width, height] = normalRectOf(kind());
    const PanelDescription& panel = kind().description.panel;
    const auto panelAt = [&](double at) {
        return std::make_pair(scaledLength(panel.width, at), scaledLength(panel.height, at));
    };
    for (const double other : {3.0 - scale(), 1.5})
    {
        SCOPED_TRACE(other);
        hostSide().sizeWindowAnswer = 0;
        openEditor();
        ASSERT_EQ(window->editorSize(), panelAt(scale()));

        // A host that does not resize its window: the panel keeps its size until the next open.
        ASSERT_EQ(announceScale(*fx.plugin, static_cast<float>(other)), 1);
        const std::vector<host::Host::Call> asked = hostSide().calls(audioMasterSizeWindow);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(std::make_pair(asked[0].index, static_cast<int>(asked[0].value)),
                  std::make_pair(scaledLength(width, other), scaledLength(height, other)));
        window->idle();
        EXPECT_EQ(window->editorSize(), panelAt(scale()));
        window->close();
        EXPECT_EQ(rectOf(*fx.plugin), std::make_pair(scaledLength(width, other), scaledLength(height, other)));
        openEditor();
        EXPECT_EQ(window->editorSize(), panelAt(other));

        // One that does: rebuilt at once, painted in full at the new scale.
        hostSide().sizeWindowAnswer = 1;
        ASSERT_EQ(announceScale(*fx.plugin, static_cast<float>(scale())), 1);
        EXPECT_EQ(hostSide().calls(audioMasterSizeWindow).size(), 1u);
        EXPECT_EQ(window->editorSize(), panelAt(scale()));
        EXPECT_EQ(window->childWindows(), 1u);
        EXPECT_EQ(art.mismatches(window->capture(), kind(), expectedFrames(-1)), 0);

        // A factor that rounds to the same scale again asks for nothing.
        hostSide().clearCalls();
        ASSERT_EQ(announceScale(*fx.plugin, 0.1f + static_cast<float>(scale())), 1);
        EXPECT_TRUE(hostSide().calls(audioMasterSizeWindow).empty());
        window->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, ScaleChange, kBothPlugins, testing_support::kindName);
