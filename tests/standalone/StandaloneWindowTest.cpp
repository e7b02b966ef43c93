// The standalone programs' window on an X server (run under xvfb-run): the panel at the desktop's
// scale, the title with the program and what is connected, xruns, the server going; a drag on a
// knob changes the sound and the kept settings, and a restart comes back on them; a damaged file
// gives the defaults; without a server no window is made.
#include "COptionMenu.h"
#include "EffectState.h"
#include "JackFixture.h"
#include "ProgramLabel.h"
#include "Settings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace standalone_testing;
using testing_support::PluginKind;

namespace
{
// The tests run each standalone program as a separate process and judge it from outside: by its X
// window, its recorded sound, its settings file, its messages and its exit code. A WindowSession
// holds a JACK server, a player, a recorder, a scratch folder and a Screen; start() launches the
// program and finds its window by process id, and close() asks that window to close and returns
// the exit code. Settings are read back after close(), and a second start() in the same session
// finds them in the same folder. Expected sound comes from rendering the same input through the
// VST 2 plug-in.
const PluginKind* const kKinds[] = {&testing_support::kDistortion, &testing_support::kChorus};

// Device pixels per panel pixel the desktop of this run asks for.
int desktopScale()
{
    // Unset means 1. The value is read as a whole number, so "2" gives 2 and "1.5" gives 1.
    const char* scale = std::getenv("STANDALONE_SCALE");
    return scale ? std::atoi(scale) : 1;
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The suite's own connection to the display, looking at the program's windows from outside.
class Screen
{
public:
    // Opens the display the environment names. The pointer is null when that fails, and the other
    // methods use it unchecked, so a test must ask isOpen() first.
    Screen() : display(XOpenDisplay(nullptr)) {}
    ~Screen()
    {
        if (display)
            XCloseDisplay(display);
    }
    bool isOpen() const { return display != nullptr; }

    // The shown top-level window of process pid, or 0.
    Window windowOf(pid_t pid) const
    {
        // Searches the direct children of the root window, so it relies on no window manager
        // having put the program's window inside a frame of its own.
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i)
        {
            XWindowAttributes attributes;
            // The map state leaves out windows that exist but are not shown yet. A window without
            // the process id property yields an empty string, which equals no number.
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                property(children[i], "_NET_WM_PID", XA_CARDINAL) == std::to_string(pid))
                found = children[i];
        }
        XFree(children);
        return found;
    }
    Window waitForWindowOf(pid_t pid) const
    {
        Window window = 0;
        // The lambda stores each poll's answer in window, so the caller gets 0 when the wait ends
        // without a match.
        waitFor([&] { return (window = windowOf(pid)) != 0; });
        return window;
    }

    std::string title(Window window) const { return property(window, "_NET_WM_NAME", utf8()); }
    bool waitForTitle(Window window, const std::string& expected) const
    {
        return waitFor([&] { return title(window) == expected; });
    }
    std::string className(Window window) const
    {
        XClassHint hint{};
        if (!XGetClassHint(display, window, &hint))
            return "";
        // Xlib allocated both strings of the hint; the class is copied before the two are freed.
        const std::string name = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return name;
    }
    std::pair<int, int> sizeOf(Window window) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        return {attributes.width, attributes.height};
    }
    // Whether the window manager may resize it: only when its size hints leave room.
    bool isFixedSize(Window window) const
    {
        XSizeHints hints{};
        long supplied = 0;
        const auto [width, height] = sizeOf(window);
        // Both limits must be present and equal the current size in each direction. A window of
        // 400 by 300, for instance, needs a minimum and a maximum of 400 by 300.
        return XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PMinSize) &&
               (hints.flags & PMaxSize) && hints.min_width == width && hints.max_width == width &&
               hints.min_height == height && hints.max_height == height;
    }

    // As a window manager passes on a click on the close button.
    void close(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        // The message carries the delete request as an atom, so the program gets to shut down by
        // itself, keep its settings and choose its exit code; killing its connection would skip
        // all that.
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
    }

    // The pointer pressed at from, moved to to, released: window coordinates, real server events.
    void drag(Window window, int fromX, int fromY, int toX, int toY) const
    {
        moveTo(window, fromX, fromY);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        // XSync waits for the server, not for the program, so the pauses give the program time to
        // handle each step before the next one arrives.
        pause(60);
        // The way point bends the path outwards, close to an arc around a knob. From (20, 0) to
        // (0, 20) about the centre, the straight middle is (10, 10); adding 20 / 4 to y gives (10,
        // 15), about 18 from the centre instead of 14.
        moveTo(window, (fromX + toX) / 2, (fromY + toY) / 2 + (toY - fromY) / 4);
        moveTo(window, toX, toY);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        pause(60);
    }

    void click(Window window, int x, int y) const
    {
        moveTo(window, x, y);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        pause(60);
    }

    // From now on, whether any top-level window is made.
    void watchForNewWindows() const
    {
        // The root reports the creation of its direct children to this connection. The selection
        // has to be in place before the program starts, and the sync makes sure the server has it
        // on return.
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
    }
    bool sawNewWindow() const
    {
        // The round trip brings in every event the server has already sent, so an empty queue
        // afterwards means no window was created up to now. Events read here are used up.
        XSync(display, False);
        XEvent event;
        while (XPending(display) > 0)
        {
            XNextEvent(display, &event);
            if (event.type == CreateNotify)
                return true;
        }
        return false;
    }

private:
    Atom utf8() const { return XInternAtom(display, "UTF8_STRING", False); }

    // A text property as it is, or a cardinal as its number.
    std::string property(Window window, const char* name, Atom type) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        std::string value;
        // Reads at most 1024 units of 32 bits, that is 4096 bytes. A missing property, or one of
        // another type, leaves value empty.
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actualType,
                               &format, &items, &left, &data) == Success &&
            data && actualType == type)
            value = format == 32 ? std::to_string(*reinterpret_cast<const long*>(data))
                                 : std::string(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        return value;
    }

    void moveTo(Window window, int x, int y) const
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        // The test extension moves the pointer in root coordinates, so the window's position has
        // to be added first; -1 means the screen the pointer is on.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XSync(display, False);
        pause(60);
    }

    Display* display;
};

std::string titleFor(const PluginKind& kind, int program, const std::string& status = "")
{
    // An empty status leaves out its separator too: the title is then "name - label", otherwise
    // "status - name - label". The program counts from 0 and must lie inside the factory bank.
    return (status.empty() ? "" : status + " - ") + kind.name + " - " +
           programLabel(program, kind.description.factoryPrograms[program].name);
}

const host::StereoBuffer& longSignal()
{
    // Built once and shared. It has to outlast a drag made while it plays, whose pauses alone take
    // 5 x 60 = 300 ms.
    static const host::StereoBuffer played = testSignal(2 * kRate);
    return played;
}

host::StereoBuffer firstFrames(const host::StereoBuffer& buffer, std::size_t frames)
{
    // Works on a copy, so the caller can still compare the whole buffer afterwards.
    host::StereoBuffer part = buffer;
    for (auto& channel : part.channel)
        channel.resize(frames);
    return part;
}

hosting::EffectState keptState(const PluginKind& kind, const std::string& path)
{
    hosting::EffectState state;
    std::string problem;
    // A failed load is recorded without ending the test, and the caller then goes on with whatever
    // state holds.
    EXPECT_TRUE(standalone::loadSettings(path, kind.description, state, problem)) << problem;
    return state;
}

// The program between the suite's player and recorder, in a window.
struct WindowSession
{
    // Order matters: the server is constructed before the clients that need it, and since members
    // are destroyed in reverse, the program goes first, before the folder it writes to and the
    // server it plays through.
    JackServer server;
    Player player;
    Recorder recorder;
    ScratchFolder folder;
    Screen screen;
    std::unique_ptr<ProgramRun> program;
    Window window = 0;

    ::testing::AssertionResult isReady() const
    {
        if (!screen.isOpen())
            return ::testing::AssertionFailure() << "no X display";
        if (!server.isRunning() || !player.isOpen() || !recorder.isOpen())
            return ::testing::AssertionFailure() << "no JACK server for the suite";
        return ::testing::AssertionSuccess();
    }
    bool start(const PluginKind& kind, std::vector<std::string> options, bool connected = true)
    {
        // Each option takes the left and the right port joined by a comma. Without them the
        // program starts unconnected, which the tests of the connection status need.
        if (connected)
            options.insert(options.end(), {"--in", player.port(0) + "," + player.port(1), "--out",
                                           recorder.port(0) + "," + recorder.port(1)});
        // The new run is constructed before the old one is released, so a restart needs close()
        // first, or two programs would share the folder and the ports.
        program = std::make_unique<ProgramRun>(kind, options, folder.path(), true);
        window = screen.waitForWindowOf(program->processId());
        return window != 0;
    }
    int close()
    {
        // The ProgramRun stays after the exit, so its errors and process id can still be read.
        screen.close(window);
        return program->waitForExit();
    }
    // Whether the window comes to show the title expected. The title counts xruns once there were
    // any: when it counts one the suite's clients heard too, the attempt is void.
    bool showsTitle(const std::string& expected) const
    {
        if (screen.waitForTitle(window, expected))
            return true;
        const std::string shown = screen.title(window);
        // Both signs are needed to void the attempt: an xrun seen by the recorder and one counted
        // in the title. A wrong title without them is an ordinary failure.
        if (recorder.xruns() > 0 && shown.find("xrun") != std::string::npos)
            throw Voided("the window counts an xrun: " + shown);
        return false;
    }
};

class ProgramWindow : public ::testing::TestWithParam<const PluginKind*>
{
protected:
    const PluginKind& kind() const { return *GetParam(); }
};

TEST_P(ProgramWindow, IsThePanelTitledWithTheEffectTheProgramAndWhatIsConnectedAndItsListChoosesThePrograms)
{
    retryOnXrun([&] {
        // The session is made inside the lambda, so each attempt begins with its own server and an
        // empty folder.
        WindowSession session;
        ASSERT_TRUE(session.isReady());
        ASSERT_TRUE(session.start(kind(), {"-p", "3"}, false)) << session.program->errors();
        const int scale = desktopScale();
        const PanelDescription& panel = kind().description.panel;
        EXPECT_EQ(session.screen.sizeOf(session.window), std::make_pair(panel.width * scale, panel.height * scale));
        EXPECT_TRUE(session.screen.isFixedSize(session.window));
        EXPECT_EQ(session.screen.className(session.window), clientOf(kind()));
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 3, "not connected"))) << session.screen.title(session.window);

        const std::string program = clientOf(kind());
        // One channel is enough for a side to count as connected: here the right input alone, and
        // below the left output alone, crossed over to the recorder's second port.
        ASSERT_EQ(jack_connect(session.player.jack(), session.player.port(0).c_str(), (program + ":in_R").c_str()), 0);
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 3, "output not connected")))
            << session.screen.title(session.window);
        ASSERT_EQ(jack_connect(session.player.jack(), (program + ":out_L").c_str(), session.recorder.port(1).c_str()),
                  0);
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 3))) << session.screen.title(session.window);
        ASSERT_EQ(jack_disconnect(session.player.jack(), session.player.port(0).c_str(), (program + ":in_R").c_str()),
                  0);
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 3, "input not connected")))
            << session.screen.title(session.window);

        // The panel's own preset list chooses the program the title names.
        const PanelControl& selector = *panel.first(ControlKind::presetSelector);
        // The open list begins right below the selector's frame. Positions are worked out in panel
        // pixels and multiplied by the scale last.
        const int listTop = selector.top + selector.frameHeight;
        session.screen.click(session.window, (selector.left + 40) * scale,
                             (selector.top + selector.frameHeight / 2) * scale);
        // Entries count from 0, so program 7 is the eighth row; the extra half height aims at the
        // row's middle, away from its neighbours.
        session.screen.click(session.window, (selector.left + 40) * scale,
                             (listTop + 7 * COptionMenuList::kEntryHeight + COptionMenuList::kEntryHeight / 2) * scale);
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 7, "input not connected")))
            << session.screen.title(session.window);

        EXPECT_EQ(session.close(), 0) << session.program->errors();
        EXPECT_EQ(session.screen.windowOf(session.program->processId()), 0u);
        // The program started on 3, so a kept 7 shows that the choice from the list was saved on
        // closing.
        EXPECT_EQ(keptState(kind(), session.folder.settingsOf(kind())).program, 7);
    });
}

TEST_P(ProgramWindow, ADragOnAKnobChangesTheSoundAndTheKeptSettingsAndARestartComesBackOnThem)
{
    retryOnXrun([&] {
        WindowSession session;
        ASSERT_TRUE(session.isReady());
        ASSERT_TRUE(session.start(kind(), {"-p", "0"})) << session.program->errors();

        // A quarter turn clockwise of the third knob while the signal plays, as the editor tests drag.
        const int scale = desktopScale();
        const PanelControl* knob = nullptr;
        for (const PanelControl& control : kind().description.panel)
            if (control.kind == ControlKind::knob && control.tag == 2)
                knob = &control;
        ASSERT_NE(knob, nullptr);
        const int x = (knob->left + knob->width / 2) * scale;
        const int y = (knob->top + knob->frameHeight / 2) * scale;
        std::size_t dragFrom = 0;
        Played played;
        ASSERT_TRUE(playThrough(session.player, session.recorder, longSignal(), played, false, [&] {
            // Taken just before the pointer moves, so every frame recorded up to here is certain
            // to precede the knob's change.
            dragFrom = session.recorder.frameCount();
            // Starts 20 panel pixels right of the centre and ends 20 below it; as y grows
            // downwards, that is a quarter turn clockwise.
            session.screen.drag(session.window, x + 20 * scale, y, x, y + 20 * scale);
        }));
        EXPECT_EQ(session.close(), 0) << session.program->errors();

        // Until the drag the window changed nothing of the sound; then the knob did.
        const host::StereoBuffer unchanged =
            vst2Render(kind(), played, [](host::Plugin& plugin) { plugin.setProgram(0); });
        // Turns a position in the whole recording into one in the played output. If the output
        // begins at recorded frame 10000 and the drag at 30000, the first 20000 frames must match.
        const std::size_t untouched = dragFrom - played.recordedFrom;
        EXPECT_TRUE(sameSamples(firstFrames(unchanged, untouched), firstFrames(played.output, untouched)));
        EXPECT_FALSE(sameSamples(unchanged, played.output)) << "the drag changed nothing";

        const std::string path = session.folder.settingsOf(kind());
        const hosting::EffectState kept = keptState(kind(), path);
        EXPECT_EQ(kept.program, 0);
        const float factory = kind().description.factoryPrograms[0].value(2);
        // A quarter turn adds a third of the range, as on a knob that travels 270 degrees, and
        // stops at the top: 0.5 becomes about 0.83, while 0.8 becomes 1. The tolerance allows for
        // whole pixels.
        EXPECT_NEAR(kept.values[2], std::min(1.0f, factory + 1.0f / 3.0f), 0.02f);
        for (int i = 0; i < kind().numParams; ++i)
        {
            if (i != 2)
            {
                EXPECT_EQ(kept.values[i], kind().description.factoryPrograms[0].value(i)) << "parameter " << i;
            }
        }

        // The next start plays the kept settings, in the window and in the sound.
        session.recorder.startOver();
        ASSERT_TRUE(session.start(kind(), {})) << session.program->errors();
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 0))) << session.screen.title(session.window);
        Played again;
        ASSERT_TRUE(playThrough(session.player, session.recorder, testSignal(kRate / 2), again));
        EXPECT_EQ(session.close(), 0) << session.program->errors();
        EXPECT_TRUE(sameSamples(vst2Render(kind(), again,
                                           [&](host::Plugin& plugin) {
                                               // The program has to come first, because choosing it
                                               // loads its factory values over those already set.
                                               plugin.setProgram(kept.program);
                                               for (int i = 0; i < kind().numParams; ++i)
                                                   plugin.setParameter(i, kept.values[i]);
                                           }),
                                again.output));
        // Closing without a change must write the same values again, exactly, so settings do not
        // drift from one start to the next.
        const hosting::EffectState keptAgain = keptState(kind(), path);
        for (int i = 0; i < kind().numParams; ++i)
            EXPECT_EQ(keptAgain.values[i], kept.values[i]) << "parameter " << i;
    });
}

TEST_P(ProgramWindow, ADamagedSettingsFileGivesTheWarningAndTheDefaults)
{
    retryOnXrun([&] {
        WindowSession session;
        ASSERT_TRUE(session.isReady());
        const std::string path = session.folder.settingsOf(kind());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the program starts.
        std::ofstream(path, std::ios::binary) << "KVst and then nonsense";
        ASSERT_TRUE(session.start(kind(), {}, false)) << session.program->errors();
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 0, "not connected"))) << session.screen.title(session.window);
        EXPECT_EQ(session.close(), 0);
        // The one line; a sanitizer's report may follow it.
        const std::string errors = session.program->errors();
        EXPECT_EQ(errors.substr(0, errors.find('\n')),
                  clientOf(kind()) + ": settings " + path + ": not settings of the " + kind().name +
                      " (damaged or of another version); starting on the first program");
        // Loading succeeds here because closing has replaced the damaged file with a valid one.
        const hosting::EffectState kept = keptState(kind(), path);
        EXPECT_EQ(kept.program, 0);
        for (int i = 0; i < kind().numParams; ++i)
            EXPECT_EQ(kept.values[i], kind().description.factoryPrograms[0].value(i)) << "parameter " << i;
    });
}

TEST_P(ProgramWindow, XrunsShowInTheTitleOnlyOnceThereWereAny)
{
    retryOnXrun([&] {
        WindowSession session;
        ASSERT_TRUE(session.isReady());
        ASSERT_TRUE(session.start(kind(), {"-p", "1"})) << session.program->errors();
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 1))) << session.screen.title(session.window);
        session.player.stallOnce(100);
        // Polls the title directly, as showsTitle() would void the attempt on an xrun that is
        // wanted here. One stall may be counted more than once, so the plural form passes too.
        EXPECT_TRUE(waitFor([&] {
            const std::string title = session.screen.title(session.window);
            return title == titleFor(kind(), 1, "1 xrun") || title.find(" xruns - ") != std::string::npos;
        })) << session.screen.title(session.window);
        EXPECT_EQ(session.close(), 0);
    });
}

TEST_P(ProgramWindow, WhenTheServerGoesTheWindowSaysSoAndClosingItEndsTheProgram)
{
    retryOnXrun([&] {
        WindowSession session;
        ASSERT_TRUE(session.isReady());
        ASSERT_TRUE(session.start(kind(), {"-p", "2"})) << session.program->errors();
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 2))) << session.screen.title(session.window);
        session.server.stop();
        EXPECT_TRUE(session.showsTitle(titleFor(kind(), 2, "JACK server gone")))
            << session.screen.title(session.window);
        // Losing the server must not end the program by itself; the window stays until it is
        // closed, and the exit code of 1 then reports the loss.
        EXPECT_FALSE(session.program->hasEnded());
        EXPECT_EQ(session.close(), 1);
        EXPECT_NE(session.program->errors().find("the JACK server has gone away"), std::string::npos)
            << session.program->errors();
        // The settings are kept even when the run ends with an error.
        EXPECT_EQ(keptState(kind(), session.folder.settingsOf(kind())).program, 2);
    });
}

TEST_P(ProgramWindow, WithoutAServerNoWindowIsMade)
{
    Screen screen;
    ASSERT_TRUE(screen.isOpen());
    ScratchFolder folder;
    // Watching begins before the launch, and the check waits for the exit, so a window shown only
    // briefly would be noticed too.
    screen.watchForNewWindows();
    // The process id in the server name keeps it from matching a server that is running, and the
    // second variable stops the JACK library from starting one.
    ProgramRun program(kind(), {}, folder.path(), true,
                       {"JACK_DEFAULT_SERVER=karvo-test-none-" + std::to_string(getpid()), "JACK_NO_START_SERVER=1"});
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_FALSE(screen.sawNewWindow());
}

// The plug-in's name becomes part of the test name, so it must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramWindow, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<const PluginKind*>& info) { return info.param->name; });
} // namespace
