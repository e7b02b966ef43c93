#include "ClapGui.h"

#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "ClapPlugin.h"
#include "PanelScale.h"
#include "PluginEntry.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace clap_edition
{
namespace
{
#if defined(_WIN32)
constexpr const char* kWindowApi = clap::kWindowApiWin32;
void* parentOf(const clap::Window& window) { return window.win32; }
#else
constexpr const char* kWindowApi = clap::kWindowApiX11;
// An X11 window is an integer ID, not a pointer, so it is widened to pointer size before the cast.
void* parentOf(const clap::Window& window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.x11)); }
#endif

// As often as VST 2 hosts call an editor's idle.
constexpr std::uint32_t kIdlePeriodMs = 30;

// Compares the stored bits, so a NaN equals itself. With == it would count as changed on each
// timer tick and be sent to the panel again and again.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The GUI of a known instance, called on the main thread; null otherwise.
ClapGui* guiOf(const clap::Plugin* p)
{
    ClapPlugin* plugin = ClapPlugin::of(p);
    return plugin && plugin->isMainThread() && plugin->hasGui() ? &plugin->gui() : nullptr;
}

// Plain static functions, because the host's records hold C function pointers without an object.
// The calls that reach the instance answer false or do nothing when guiOf finds none.
struct GuiCalls
{
    static bool CLAP_CALL isApiSupported(const clap::Plugin* p, const char* api, bool isFloating)
    {
        return guiOf(p) && guiOf(p)->isApiSupported(api, isFloating);
    }
    static bool CLAP_CALL preferredApi(const clap::Plugin* p, const char** api, bool* isFloating)
    {
        // Both outputs are checked before either is written, so a refused call leaves the host's
        // variables as they were.
        if (!guiOf(p) || !api || !isFloating)
            return false;
        *api = kWindowApi;
        *isFloating = false;
        return true;
    }
    static bool CLAP_CALL create(const clap::Plugin* p, const char* api, bool isFloating)
    {
        return guiOf(p) && guiOf(p)->create(api, isFloating);
    }
    static void CLAP_CALL destroy(const clap::Plugin* p)
    {
        if (guiOf(p))
            guiOf(p)->destroy();
    }
    static bool CLAP_CALL setScale(const clap::Plugin* p, double scale)
    {
        return guiOf(p) && guiOf(p)->setScale(scale);
    }
    static bool CLAP_CALL getSize(const clap::Plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        return guiOf(p) && guiOf(p)->getSize(width, height);
    }
    // The panel's size follows from its scale alone. The host is told it cannot resize, and
    // setSize accepts just the size the panel already has.
    static bool CLAP_CALL canResize(const clap::Plugin*) { return false; }
    static bool CLAP_CALL resizeHints(const clap::Plugin*, clap::GuiResizeHints*) { return false; }
    static bool CLAP_CALL adjustSize(const clap::Plugin*, std::uint32_t*, std::uint32_t*) { return false; }
    static bool CLAP_CALL setSize(const clap::Plugin* p, std::uint32_t width, std::uint32_t height)
    {
        return guiOf(p) && guiOf(p)->setSize(width, height);
    }
    static bool CLAP_CALL setParent(const clap::Plugin* p, const clap::Window* window)
    {
        return guiOf(p) && guiOf(p)->setParent(window);
    }
    // A transient owner and a title matter to floating windows, which this GUI refuses in
    // isApiSupported.
    static bool CLAP_CALL setTransient(const clap::Plugin*, const clap::Window*) { return false; }
    static void CLAP_CALL suggestTitle(const clap::Plugin*, const char*) {}
    static bool CLAP_CALL show(const clap::Plugin* p) { return guiOf(p) && guiOf(p)->show(); }
    static bool CLAP_CALL hide(const clap::Plugin* p) { return guiOf(p) && guiOf(p)->hide(); }

    static void CLAP_CALL onTimer(const clap::Plugin* p, clap::Id timerId)
    {
        if (guiOf(p))
            guiOf(p)->onTimer(timerId);
    }
    // The event flags are not needed: the watch is registered for reading alone, and the editor's
    // idle does the work.
    static void CLAP_CALL onFd(const clap::Plugin* p, int fd, std::uint32_t)
    {
        if (guiOf(p))
            guiOf(p)->onFd(fd);
    }
};

// The entries are matched by position. show and hide have the same signature, so swapping them
// would still compile.
const clap::PluginGui kGui = {
    GuiCalls::isApiSupported, GuiCalls::preferredApi, GuiCalls::create,       GuiCalls::destroy,    GuiCalls::setScale,
    GuiCalls::getSize,        GuiCalls::canResize,    GuiCalls::resizeHints,  GuiCalls::adjustSize, GuiCalls::setSize,
    GuiCalls::setParent,      GuiCalls::setTransient, GuiCalls::suggestTitle, GuiCalls::show,       GuiCalls::hide};
const clap::PluginTimerSupport kTimerSupport = {GuiCalls::onTimer};
const clap::PluginPosixFdSupport kPosixFdSupport = {GuiCalls::onFd};
} // namespace

ClapGui::ClapGui(ClapPlugin& plugin) : plugin(plugin) {}

ClapGui::~ClapGui() { destroy(); }

const void* ClapGui::extension(const char* id)
{
    if (std::strcmp(id, clap::kExtGui) == 0)
        return &kGui;
    if (std::strcmp(id, clap::kExtTimerSupport) == 0)
        return &kTimerSupport;
#if !defined(_WIN32)
    if (std::strcmp(id, clap::kExtPosixFdSupport) == 0)
        return &kPosixFdSupport;
#endif
    return nullptr;
}

// Without a panel there is nothing to do, since create copies the effect's state itself.
void ClapGui::restore(const hosting::EffectState& state)
{
    if (panelEffect)
        panelEffect->restore(state);
}

bool ClapGui::isApiSupported(const char* api, bool isFloating) const
{
    return api && !isFloating && std::strcmp(api, kWindowApi) == 0;
}

// Builds the panel without opening a window. A second create is refused until destroy has run, and
// a host that cannot both register and unregister its events is refused up front, which lets later
// code call those functions without checking them again.
bool ClapGui::create(const char* api, bool isFloating)
{
    const HostExtensions& host = plugin.hostExtensions();
    // The panel's idle needs the host's timer; on Linux its X events need the host's watch too.
    bool hostRunsPanel = host.timers && host.timers->registerTimer && host.timers->unregisterTimer;
#if !defined(_WIN32)
    hostRunsPanel = hostRunsPanel && host.fds && host.fds->registerFd && host.fds->unregisterFd;
#endif
    if (panelEffect || !hostRunsPanel || !isApiSupported(api, isFloating))
        return false;
    panelEffect = std::make_unique<hosting::PanelEffect>(plugin.effectDescription(), *this);
    editor = static_cast<AEffGUIEditor*>(createEditorInstance(panelEffect.get()));
    if (!editor)
    {
        panelEffect.reset();
        return false;
    }
    panelEffect->restore(plugin.effectHost().state());
    // 0 means the host has set no scale for this panel yet, and resizePanel then asks for nothing.
    // A scale left from an earlier panel must not carry over.
    hostScale = 0.0;
    hidden = false;
    return true;
}

// May be called with no panel or twice, as each step then finds nothing to do. The host stops its
// timer and watch first, while the panel that owns the watched connection still exists.
void ClapGui::destroy()
{
    stopEvents();
    // The stand-in effect closes and deletes its editor.
    panelEffect.reset();
    editor = nullptr;
}

// An ID or descriptor is held just while it is registered with the host, and create has already
// required the host functions used here. Resetting both marks makes a repeated call harmless.
void ClapGui::stopEvents()
{
    const HostExtensions& host = plugin.hostExtensions();
    if (timer != clap::kInvalidId)
        host.timers->unregisterTimer(plugin.host(), timer);
    timer = clap::kInvalidId;
    if (watchedFd >= 0)
        host.fds->unregisterFd(plugin.host(), watchedFd);
    watchedFd = -1;
}

// Needs an editor; getSize checks for one before it calls this.
double ClapGui::panelScale() const { return editor->getScale(); }

bool ClapGui::setScale(double scale)
{
    // The editor's one rule, on the host's double: a factor beyond 3 is 3 whatever its float.
    const double shown = panelScaleOf(scale);
    if (!editor || shown == 0.0)
        return false;
    // Stored before the editor gets the factor, because a resize request from the editor reads
    // hostScale in resizePanel.
    hostScale = shown;
    const bool taken = editor->setScaleFactor(static_cast<float>(shown));
    // A panel shown again at the new scale has a connection of its own.
    if (editor->getFrame())
        watchConnection();
    return taken;
}

// The panel's own size in device pixels, which x11 and win32 sizes are (the VST 2 editor's
// rectangle adds a margin for hosts that do not fit their window).
bool ClapGui::getSize(std::uint32_t* width, std::uint32_t* height) const
{
    if (!editor || !width || !height)
        return false;
    // Uses the scale the editor has now, not hostScale, which may hold a factor the editor did not
    // take.
    const CRect size = panelSizeAt(panelScale());
    *width = static_cast<std::uint32_t>(size.getWidth());
    *height = static_cast<std::uint32_t>(size.getHeight());
    return true;
}

// Answers whether the given size is the panel's own and changes nothing. Without an editor getSize
// fails, so even 0 by 0 is refused.
bool ClapGui::setSize(std::uint32_t width, std::uint32_t height) const
{
    std::uint32_t panelWidth = 0, panelHeight = 0;
    return getSize(&panelWidth, &panelHeight) && width == panelWidth && height == panelHeight;
}

// Opens the panel in the host's window. The API name must match because parentOf reads the window
// field that belongs to that API.
bool ClapGui::setParent(const clap::Window* window)
{
    if (!editor || !window || !window->api || std::strcmp(window->api, kWindowApi) != 0)
        return false;
    // The host may give a new parent while the panel is open, so the old timer and watch end
    // before the editor opens again.
    stopEvents();
    if (!editor->open(parentOf(*window)))
        return false;
    const HostExtensions& host = plugin.hostExtensions();
    if (!host.timers->registerTimer(plugin.host(), kIdlePeriodMs, &timer))
    {
        // The host may have written to the ID before failing. The panel is closed because it would
        // never idle without a timer.
        timer = clap::kInvalidId;
        editor->close();
        return false;
    }
    watchConnection();
    // Values may have changed since create, so the panel catches up now and not a tick later.
    followEffect();
    return true;
}

// Needs an open frame. It is called after opening and after a scale change, and does nothing when
// the descriptor is already the watched one.
void ClapGui::watchConnection()
{
#if !defined(_WIN32)
    const int fd = editor->getFrame()->getEventSource();
    if (fd == watchedFd)
        return;
    const HostExtensions& host = plugin.hostExtensions();
    if (watchedFd >= 0)
        host.fds->unregisterFd(plugin.host(), watchedFd);
    // The descriptor is kept just when the host accepted it. Otherwise watchedFd is -1, and
    // stopEvents does not unregister something that was never registered.
    watchedFd = fd >= 0 && host.fds->registerFd(plugin.host(), fd, clap::kPosixFdRead) ? fd : -1;
#endif
}

// Succeeds once setParent has opened the frame; create alone is not enough.
bool ClapGui::show()
{
    hidden = false;
    return editor && editor->getFrame();
}

// The window stays open and keeps idling. Hiding only stops the copying of values from the effect.
bool ClapGui::hide()
{
    hidden = true;
    return editor != nullptr;
}

void ClapGui::onTimer(clap::Id timerId)
{
    // The last test matters when no timer runs: a host passing the invalid ID would otherwise
    // match the stored one.
    if (!editor || timerId != timer || timer == clap::kInvalidId)
        return;
    // Nothing is lost while hidden: followEffect compares whole states, so the first tick after
    // show catches up.
    if (!hidden)
        followEffect();
    editor->idle();
}

void ClapGui::onFd(int fd)
{
    // With no watch, watchedFd is -1 and a descriptor of -1 would match it, hence the last test.
    if (editor && fd == watchedFd && watchedFd >= 0)
        editor->idle();
}

void ClapGui::followEffect()
{
    hosting::EffectHost& effect = plugin.effectHost();
    // The reading only flows from the effect to the panel, so it is updated even while panel edits
    // wait. Values have to wait, or a control being moved would jump back to the effect's older
    // value.
    panelEffect->readingChanged(effect.reading());
    if (!plugin.panelEventsDone())
        return;
    // What the effect holds, or the state the host restored that it is about to take.
    const hosting::EffectState source = effect.state();
    if (source.program != panelEffect->getProgram())
        panelEffect->programChanged(source.program);
    for (int i = 0; i < plugin.effectDescription().numParams; ++i)
    {
        const float value = source.values[i];
        if (!sameBits(value, panelEffect->getParameter(i)))
            panelEffect->parameterChanged(i, value);
    }
}

// These calls only queue an event. The effect takes the value in the next process or flush, which
// also reports it to the host.
void ClapGui::beginEdit(int index) { plugin.fromPanel({PanelEvent::Kind::beginEdit, index, 0.0f}); }
void ClapGui::performEdit(int index, float value) { plugin.fromPanel({PanelEvent::Kind::value, index, value}); }
void ClapGui::endEdit(int index) { plugin.fromPanel({PanelEvent::Kind::endEdit, index, 0.0f}); }
// For this kind of event the index field carries the program number.
void ClapGui::chooseProgram(int program) { plugin.fromPanel({PanelEvent::Kind::program, program, 0.0f}); }

// A new scale while shown: the host's window must take the panel's new size.
bool ClapGui::resizePanel(int, int)
{
    // The size is worked out from hostScale and the arguments are ignored.
    const HostExtensions& host = plugin.hostExtensions();
    if (!host.gui || !host.gui->requestResize || hostScale == 0.0)
        return false;
    const CRect size = panelSizeAt(hostScale);
    return host.gui->requestResize(plugin.host(), static_cast<std::uint32_t>(size.getWidth()),
                                   static_cast<std::uint32_t>(size.getHeight()));
}

CRect ClapGui::panelSizeAt(double scale) const
{
    const PanelDescription& panel = plugin.effectDescription().panel;
    return toDevice(CRect(0, 0, panel.width, panel.height), scale);
}
} // namespace clap_edition
