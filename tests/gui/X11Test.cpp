// The X11 back end under a real X server: a window of the test stands in for the host's window,
// and XTest moves the real pointer. Skipped without a display.
#include "KitFixture.h"
#include "OpenFiles.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace testbitmaps;

// The fixture keeps an X connection of its own, apart from the kit's, so what one side sends
// reaches the other only through the server. That is why the helpers synchronise and then idle the
// editor.
class X11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !(display = XOpenDisplay(nullptr)))
            GTEST_SKIP() << "no X display";
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            GTEST_SKIP() << "no XTest";
        const Window root = DefaultRootWindow(display);
        host = XCreateSimpleWindow(display, root, 40, 30, 200, 150, 0, 0, 0);
        XMapRaised(display, host);
        XSync(display, False);
        // Mapping may complete later, for instance through a window manager, and XGetImage fails
        // on a window that is not viewable.
        ASSERT_TRUE(waitFor([this] {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, host, &attributes);
            return attributes.map_state == IsViewable;
        }));
        // The drag test compares the whole list of host calls, so anything recorded before the
        // test body must go.
        hostCalls().clear();
    }

    void TearDown() override
    {
        if (!display)
            return;
        XDestroyWindow(display, host);
        XCloseDisplay(display);
    }

    void* parent() const { return reinterpret_cast<void*>(host); }

    // Polls up to 400 times with 5 ms pauses, so it gives up after about two seconds. It idles the
    // editor on each round while a frame is open, which lets the kit paint or react between
    // checks.
    template <class Condition> bool waitFor(Condition done)
    {
        for (int i = 0; i < 400; ++i)
        {
            XSync(display, False);
            if (editor && editor->getFrame())
                editor->idle();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Lets the kit see everything sent so far: once a second round trip returns, the events the
    // first one's requests caused for the kit's connection have left the server (as in the host
    // library's EditorWindow::sync), and one idle handles them.
    void settle()
    {
        XSync(display, False);
        XSync(display, False);
        if (editor && editor->getFrame())
            editor->idle();
    }

    void moveTo(const CPoint& where)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        // XTest takes root window coordinates, so the point is translated from the host window,
        // wherever that now stands.
        XTranslateCoordinates(display, host, DefaultRootWindow(display), where.x, where.y, &x, &y, &child);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        settle();
    }

    void button(bool down)
    {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        settle();
    }

    void clickAt(const CPoint& where)
    {
        moveTo(where);
        button(true);
        button(false);
    }

    unsigned childCount()
    {
        Window root = 0;
        Window parentOfHost = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, host, &root, &parentOfHost, &children, &count);
        if (children)
            XFree(children);
        return count;
    }

    // Reads the pixel from the server, child windows included, so it sees what the kit painted
    // into the host. The fourth component is 0, as in the test bitmaps' colours, so the results
    // compare equal.
    CColor shownAt(const CPoint& where)
    {
        XImage* image = XGetImage(display, host, where.x, where.y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel), 0};
    }

    Display* display = nullptr;
    Window host = 0;
    // Must stay ahead of editor, whose initializer takes its address.
    FakeEffect effect;
    TestEditor* editor = new TestEditor(&effect); // owned by the effect
};

TEST_F(X11Test, PointerDragsAKnobClicksAButtonAndChoosesFromTheList)
{
    ASSERT_TRUE(editor->open(parent()));
    EXPECT_EQ(childCount(), 1u);
    editor->setKnobMode(kLinearMode);
    editor->knob->setValue(0.5f);

    moveTo({10, 10});
    button(true);
    // The pointer travels 20 pixels to the right in two steps and the value rises by 0.1, from 0.5
    // to 0.6. Both moves belong to one edit, hence a single begin and end.
    moveTo({20, 10});
    moveTo({30, 10});
    button(false);
    ASSERT_FALSE(editor->reports.empty());
    EXPECT_EQ(editor->reports.back(), (Report{0, 0.6f}));
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{audioMasterBeginEdit, 0}, {audioMasterEndEdit, 0}}));

    editor->reports.clear();
    clickAt({26, 2});
    EXPECT_EQ(editor->reports, (std::vector<Report>{{1, 1}}));
    // Frame 1 has the colour 14, 246, 53, which tells it from frame 0.
    EXPECT_TRUE(waitFor([this] { return shownAt({26, 2}) == frameColor(1); }));

    // The list is a window of its own, below the field and reaching past the host's window.
    editor->reports.clear();
    clickAt({10, 35});
    ASSERT_NE(editor->getFrame()->getOpenList(), nullptr);
    // With the list's top edge at 40, this point is 5 pixels into the entry with index 3, the
    // value reported.
    clickAt({20, 40 + 3 * COptionMenuList::kEntryHeight + 5});
    EXPECT_EQ(editor->reports, (std::vector<Report>{{4, 3}}));
    EXPECT_EQ(editor->getFrame()->getOpenList(), nullptr);

    editor->close();
    EXPECT_EQ(childCount(), 0u);
}

TEST_F(X11Test, PanelIsPaintedWhenOpenReturnsWithoutAnyIdle)
{
    ASSERT_TRUE(editor->open(parent()));
    bool painted = false;
    // waitFor would idle the editor and hide a missing paint, so this loop watches the screen by
    // itself for about a second.
    for (int i = 0; i < 200 && !painted; ++i)
    {
        painted = shownAt({5, 5}) == frameColor(0) && shownAt({60, 40}) == kPanelColor;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(painted);
}

TEST_F(X11Test, RefusesAParentThatIsNoWindow)
{
    const Window gone = XCreateSimpleWindow(display, host, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    // The server must have handled the destruction before the kit names this window over its own
    // connection.
    XSync(display, False);
    EXPECT_FALSE(editor->open(reinterpret_cast<void*>(gone)));
    EXPECT_EQ(editor->getFrame(), nullptr);
    editor->idle();
    editor->close();
}

TEST_F(X11Test, HostWindowDestroyedBeforeCloseIsSurvived)
{
    // An X error reaching Xlib's default handler would end this process.
    ASSERT_TRUE(editor->open(parent()));
    XDestroyWindow(display, host);
    // Gives TearDown a window to destroy in place of the one just removed.
    host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    settle();
    editor->knob->setValue(1.0f);
    editor->idle();
    editor->close();
}

TEST_F(X11Test, OpeningAndClosingManyTimesLeavesNoConnectionOrWindow)
{
    ASSERT_TRUE(editor->open(parent()));
    editor->close();
    // Counted after one full round, so descriptors that stay open from first use are part of the
    // baseline. After that, a connection leaked per round would add up to 150.
    const int files = openFileCount();
    for (int i = 0; i < 150; ++i)
    {
        ASSERT_TRUE(editor->open(parent()));
        editor->idle();
        if (i % 2)
        {
            ASSERT_TRUE(editor->open(parent())); // a second open replaces the first
        }
        editor->close();
    }
    editor->close();
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(childCount(), 0u);
}
