// The CLAP GUI of an instance: the effect's panel, built on a stand-in effect and embedded in the
// host's window (x11 on Linux, win32 on Windows; never floating), at the scale the host sets by
// the editors' one rule (PanelScale.h). It runs from the host's timer and, on Linux, from the host's watch of
// the X connection, never from a thread of its own; a host without them gets no GUI. The
// panel's gestures go to the host as events through the plug-in; what the host changed shows on
// the next timer tick. Everything runs on the main thread.
#pragma once

#include "ClapExtensions.h"
#include "EffectState.h"
#include "GuiTypes.h"
#include "PanelEffect.h"
#include "PanelGestures.h"

#include <memory>

class AEffGUIEditor;

namespace clap_edition
{
class ClapPlugin;

class ClapGui : public hosting::PanelGestures
{
public:
    explicit ClapGui(ClapPlugin& plugin);
    ~ClapGui() override;
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    // The GUI's extensions (gui, timer-support, posix-fd-support), or null for another id.
    static const void* extension(const char* id);
    // A state the host loaded, for a panel that is shown.
    void restore(const hosting::EffectState& state);

    bool isApiSupported(const char* api, bool isFloating) const;
    bool create(const char* api, bool isFloating);
    void destroy();
    bool setScale(double scale);
    bool getSize(std::uint32_t* width, std::uint32_t* height) const;
    bool setSize(std::uint32_t width, std::uint32_t height) const;
    bool setParent(const clap::Window* window);
    bool show();
    bool hide();
    void onTimer(clap::Id timerId);
    void onFd(int fd);

    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void chooseProgram(int program) override;
    bool resizePanel(int width, int height) override;

private:
    // Brings the panel to the effect's values and reading, once the effect has taken the
    // panel's own changes (until then the panel's are newer).
    void followEffect();
    void stopEvents();
    // Has the host watch the open panel's X connection (none on Windows).
    void watchConnection();
    double panelScale() const;
    // The panel's own size in device pixels at scale.
    CRect panelSizeAt(double scale) const;

    ClapPlugin& plugin;
    // Owns the editor.
    std::unique_ptr<hosting::PanelEffect> panelEffect;
    AEffGUIEditor* editor = nullptr;
    clap::Id timer = clap::kInvalidId;
    int watchedFd = -1;
    bool hidden = false;
    // The scale the host set last, which a resize it is asked for must have.
    double hostScale = 0.0;
};
} // namespace clap_edition
