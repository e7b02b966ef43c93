#include "StandaloneProgram.h"

#include "AEffGUIEditor.h"
#include "CFrame.h"
#include "CommandLine.h"
#include "EffectHost.h"
#include "Failure.h"
#include "JackSession.h"
#include "PluginEntry.h"
#include "ProgramLabel.h"
#include "ProgramOptions.h"
#include "ProgramWindow.h"
#include "Settings.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace standalone
{
namespace
{
// Exit statuses beside 0 and bad usage's (render::kBadInput, 1): no server or the server gone,
// and an effect or ports that could not be made.
constexpr int kNoServer = 1;
constexpr int kCannotRun = 2;
// The panel polls the effect (its meter, its program) at least this often, as a host's idle.
constexpr int kIdleMilliseconds = 30;

// The panel's automation and edit brackets need no answer here: nothing records them, and the
// window keeps its size.
VstIntPtr VST_CALL answerEffect(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

std::vector<std::string> programNames(const EffectDescription& description)
{
    std::vector<std::string> names;
    for (int p = 0; p < kNumPrograms; ++p)
        names.push_back(description.factoryPrograms[p].name);
    return names;
}

class Program
{
public:
    Program(const EffectDescription& description, const ProgramOptions& options, int chosenProgram)
        : description(description), options(options), chosenProgram(chosenProgram), name(programName(description)),
          host(createEffectInstance(answerEffect), description), session(host)
    {
    }

    int run(int signals)
    {
        if (!host.isValid())
        {
            warn("cannot make the effect (out of memory)");
            return kCannotRun;
        }
        switch (session.open(name))
        {
        case JackSession::Opened::noServer:
            warn("no JACK server is running: start one (for example \"jackd -d alsa\"), or run the program under "
                 "PipeWire's JACK (\"pw-jack " +
                 name + "\")");
            return kNoServer;
        case JackSession::Opened::noPorts:
            warn("the JACK server refused the program's ports");
            return kCannotRun;
        case JackSession::Opened::yes:
            break;
        }
        takeSettings();
        openPanel();
        if (!session.start())
        {
            warn("the JACK server refused to run the program");
            end();
            return kCannotRun;
        }
        connect();
        session.startEffect();
        loop(signals);
        end();
        return session.serverGone() ? kNoServer : 0;
    }

private:
    void warn(const std::string& text) const { std::cerr << name << ": " << text << "\n"; }

    // A program chosen on the command line, else the kept settings, else the effect as made:
    // its first program.
    void takeSettings()
    {
        if (chosenProgram >= 0)
        {
            host.selectProgram(chosenProgram);
            return;
        }
        if (settingsFile.empty())
        {
            warn("no home folder to keep the settings in; starting on the first program");
            return;
        }
        hosting::EffectState state;
        std::string problem;
        if (loadSettings(settingsFile, description, state, problem))
            host.restore(state);
        else
            warn("settings " + settingsFile + ": " + problem + "; starting on the first program");
    }

    // The panel in a window of the program's own, as a VST 2 host opens an editor; without a
    // display the effect plays without it.
    void openPanel()
    {
        AudioEffect& effect = host.effectObject();
        ERect* rect = nullptr;
        effect.dispatcher(effEditGetRect, 0, 0, &rect, 0.0f);
        if (rect)
            window = std::make_unique<ProgramWindow>(rect->right - rect->left, rect->bottom - rect->top, name);
        if (!window || !window->isOpen() || !effect.dispatcher(effEditOpen, 0, 0, window->parent(), 0.0f))
        {
            window.reset();
            warn("cannot show the panel (no X display); playing without it until interrupted (Ctrl-C)");
            return;
        }
        // The window is the panel's own size: the editor's rectangle has a margin for hosts.
        const CFrame* frame = static_cast<AEffGUIEditor*>(effect.getEditor())->getFrame();
        panelEvents = frame->getEventSource();
        const CRect size = toDevice(frame->getViewSize(), frame->getScale());
        window->show(size.getWidth(), size.getHeight());
    }

    void connect()
    {
        const std::vector<std::string> sources =
            options.inputs.empty() && options.connect ? session.physicalPorts(true) : options.inputs;
        const std::vector<std::string> targets =
            options.outputs.empty() && options.connect ? session.physicalPorts(false) : options.outputs;
        std::vector<std::string> problems;
        if (!sources.empty())
            session.connectInputs(sources, problems);
        else if (options.connect)
            problems.push_back("the server has no physical capture ports for the inputs");
        if (!targets.empty())
            session.connectOutputs(targets, problems);
        else if (options.connect)
            problems.push_back("the server has no physical playback ports for the outputs");
        for (const std::string& problem : problems)
            warn(problem);
    }

    // Until the window is closed or a signal comes; without a window also when the server goes.
    void loop(int signals)
    {
        bool goneTold = false;
        for (;;)
        {
            pollfd waiting[3] = {{signals, POLLIN, 0}, {-1, POLLIN, 0}, {panelEvents, POLLIN, 0}};
            if (window)
                waiting[1].fd = window->eventSource();
            poll(waiting, 3, kIdleMilliseconds);
            if (waiting[0].revents & POLLIN)
                return;
            if (session.serverGone() && !goneTold)
            {
                goneTold = true;
                warn("the JACK server has gone away");
                if (!window)
                    return;
            }
            if (window)
            {
                if (window->closeRequested())
                    return;
                host.effectObject().dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
                window->setTitle(title());
            }
        }
    }

    // "not connected, 2 xruns - distortion - 04: guit: british hi-gain". The status comes first: a
    // title of the panel's narrow window is cut short, and the panel itself shows the program.
    std::string title()
    {
        AudioEffect& effect = host.effectObject();
        char programName[kProgramNameSize] = {};
        effect.getProgramName(programName);
        std::string status;
        if (session.serverGone())
            status = "JACK server gone";
        else
        {
            if (session.takeConnectionChange())
            {
                inputConnected = session.anyInputConnected();
                outputConnected = session.anyOutputConnected();
            }
            if (!inputConnected && !outputConnected)
                status = "not connected";
            else if (!inputConnected)
                status = "input not connected";
            else if (!outputConnected)
                status = "output not connected";
        }
        if (const unsigned xruns = session.xruns())
            status += (status.empty() ? "" : ", ") + std::to_string(xruns) + (xruns == 1 ? " xrun" : " xruns");
        return (status.empty() ? "" : status + " - ") + description.productName + " - " +
               programLabel(effect.getProgram(), programName);
    }

    // The sound stops first, so the settings kept are the last ones played.
    void end()
    {
        session.close();
        host.deactivate();
        std::string problem;
        if (!settingsFile.empty() && !saveSettings(settingsFile, description, host.state(), problem))
            warn("cannot keep the settings in " + settingsFile + ": " + problem);
        if (window)
            host.effectObject().dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
        window.reset();
    }

    const EffectDescription& description;
    const ProgramOptions& options;
    const int chosenProgram;
    const std::string name;
    const std::string settingsFile = settingsPath(description);
    hosting::EffectHost host;
    JackSession session;
    std::unique_ptr<ProgramWindow> window;
    int panelEvents = -1;
    bool inputConnected = false;
    bool outputConnected = false;
};

void listPrograms(const EffectDescription& description)
{
    std::cout << "Programs of the " << description.productName
              << ": host index (-p takes it, the label or the name), panel label\n";
    for (int p = 0; p < kNumPrograms; ++p)
        std::cout << "  " << p << "  " << programLabel(p, description.factoryPrograms[p].name) << "\n";
}
} // namespace

int runProgram(int argc, const char* const* argv, const EffectDescription& description)
{
    const std::string name = programName(description);
    ProgramOptions options;
    int program = -1;
    try
    {
        options = parseOptions(argc, argv);
        if (!options.program.empty())
            program = render::findProgram(programNames(description), options.program, description.productName);
    }
    catch (const render::Failure& failure)
    {
        std::cerr << name << ": " << failure.what() << "\n";
        return failure.exitCode;
    }
    if (options.help)
    {
        std::cout << usage(description);
        return 0;
    }
    if (options.version)
    {
        std::cout << name << " " << KARVO_VERSION << "\n";
        return 0;
    }
    if (options.list)
    {
        listPrograms(description);
        return 0;
    }

    // The signals that end the program are read in the main loop; blocked before JACK starts its
    // threads, which inherit the mask, so none of them is interrupted by one.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    const int signals = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);

    const int status = Program(description, options, program).run(signals);
    close(signals);
    return status;
}
} // namespace standalone
