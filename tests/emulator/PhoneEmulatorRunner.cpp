// brevallo-phone-emulator: one emulated iPhone behind a fake usbmuxd, for trying Brevallo (and Debian's
// libimobiledevice-utils) without a phone. Not installed.

#include "tests/emulator/PhoneEmulator.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// The phone is built with this id and "unplug" detaches by it, so both uses must keep the same
// value.
constexpr const char* Udid = "00008120-001E4D2A3C5B8F01";

struct Options {
    // Borrowed, not owned. It is never null once parse has returned true, since a failed lookup
    // ends the parse, so main and Runner dereference it without a check.
    const emulator::PhoneModel* model = &emulator::newestPhoneModel();
    bool paired = true;
    bool locked = false;
    std::string files; // the phone's file area; a fresh temporary folder when empty
};

const char* const Usage = "usage: brevallo-phone-emulator [--model VERSION] [--unpaired] [--locked] [--files DIR]\n";

void printModels()
{
    std::cerr << "models:";
    for (const emulator::PhoneModel& model : emulator::phoneModels()) {
        std::cerr << ' ' << model.productVersion << (model.hasITunesFolder ? "" : " (never synced with iTunes)");
    }
    std::cerr << '\n';
}

// Fills options from left to right, so a repeated option takes its last value. False means the
// reason is already on standard error and main must exit; options may then be half filled, with
// model null after an unknown version.
bool parse(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--unpaired") {
            options->paired = false;
        } else if (arg == "--locked") {
            options->locked = true;
        } else if ((arg == "--model" || arg == "--files") && i + 1 < argc) {
            // The increment takes the value out of the loop, whatever it looks like: "--files
            // --locked" names a folder "--locked" and leaves the phone unlocked. An option given
            // last without a value fails the i + 1 < argc test and ends in the usage text.
            const std::string value = argv[++i];
            if (arg == "--files") {
                options->files = value;
                continue;
            }
            options->model = emulator::findPhoneModel(value);
            if (!options->model) {
                std::cerr << "brevallo-phone-emulator: no model " << value << '\n';
                printModels();
                return false;
            }
        } else {
            std::cerr << Usage;
            printModels();
            return false;
        }
    }
    return true;
}

void printTone(const emulator::Tone& tone)
{
    std::cout << "  " << tone.name << "  (" << tone.file << ", " << tone.identifier();
    // The length is optional and is left out when unknown. Dividing by 1000.0 keeps the fraction:
    // 30500 prints as 30.5 s.
    if (tone.totalTimeMs) {
        std::cout << ", " << *tone.totalTimeMs / 1000.0 << " s";
    }
    std::cout << ")\n";
}

void printSounds(emulator::ToneLibrary& library)
{
    // One call fills both lists, so the ringtones and the text tones come from the same reading of
    // the library.
    const emulator::SoundsList list = library.soundsList();
    std::cout << "Settings > Sounds > Ringtone:" << (list.ringtones.empty() ? " (no custom ringtones)" : "") << '\n';
    for (const emulator::Tone& tone : list.ringtones) {
        printTone(tone);
    }
    std::cout << "Settings > Sounds > Text Tone:" << (list.textTones.empty() ? " (no custom tones)" : "") << '\n';
    for (const emulator::Tone& tone : list.textTones) {
        printTone(tone);
    }
}

class Runner
{
public:
    Runner(const Options& options, const std::string& files, const std::string& socket)
        : m_files(files), m_mux(socket), m_phone(std::make_shared<emulator::FakePhone>(Udid, files))
    {
        // The options are applied before start() attaches the phone, so no client meets it in
        // another state.
        m_phone->setModel(*options.model);
        m_phone->setPaired(options.paired);
        m_phone->setLocked(options.locked);
    }

    bool start()
    {
        if (!m_mux.start()) {
            return false;
        }
        // The phone is attached only once the socket listens. Runner keeps its own shared pointer
        // to it, so the phone and its settings outlive an unplug.
        m_mux.attach(m_phone);
        return true;
    }

    void printWelcome(const Options& options) const
    {
        const emulator::PhoneModel& model = *options.model;
        std::cout << "Emulated iPhone \"" << model.deviceName << "\" (iOS " << model.productVersion << "), "
                  << (options.paired ? "paired" : "not paired") << ", " << (options.locked ? "locked" : "unlocked")
                  << ".\nIts files: " << m_files << "\n\nIn another terminal:\n"
                  << "  export USBMUXD_SOCKET_ADDRESS=UNIX:" << m_mux.socketPath() << "\n"
                  << "  ideviceinfo -k DeviceName\n"
                  << "  build/bin/brevallo\n\n"
                  << "Commands: trust, deny, lock, unlock, unplug, plug, restart (the phone's tone library reads "
                  << "its index again), sounds (what Settings > Sounds lists now), quit\n"
                  << std::flush;
    }

    // False when the command ends the run.
    bool command(const std::string& line)
    {
        // Only the first word counts, so "lock now" is "lock". An empty or blank line is passed
        // over without a reply.
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word.empty()) {
            return true;
        }
        if (word == "quit" || word == "exit") {
            return false;
        }
        if (word == "trust") {
            // The user taps Trust: the host's next Pair goes through.
            m_phone->setPairAnswer(emulator::PairAnswer::Accept);
        } else if (word == "deny") {
            m_phone->setPairAnswer(emulator::PairAnswer::Declined);
        } else if (word == "lock" || word == "unlock") {
            // The comparison gives the new state: true for "lock", false for "unlock".
            m_phone->setLocked(word == "lock");
        } else if (word == "unplug") {
            m_mux.detach(Udid);
        } else if (word == "plug") {
            // This is the same phone object as before the unplug, so the lock state and the pair
            // answer set meanwhile still hold.
            m_mux.attach(m_phone);
        } else if (word == "restart") {
            m_phone->toneLibrary().restart();
        } else if (word == "sounds") {
            printSounds(m_phone->toneLibrary());
            return true;
        } else {
            std::cout << "unknown command: " << word << '\n' << std::flush;
            return true;
        }
        std::cout << "ok\n" << std::flush;
        return true;
    }

private:
    std::string m_files;
    emulator::FakeUsbmuxd m_mux;
    std::shared_ptr<emulator::FakePhone> m_phone;
};

// Commands from standard input, one a line, until quit, end of input and a signal, or a signal.
void serve(Runner& runner, int signals)
{
    bool reading = true;
    std::string pending;
    while (true) {
        // poll skips a negative descriptor and reports no events for it. Once input has ended,
        // standard input is therefore left out; kept in, it would be ready at once every time and
        // the loop would spin.
        pollfd fds[2] = {{signals, POLLIN, 0}, {reading ? STDIN_FILENO : -1, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Signals are looked at before input, so a stop request wins over commands that wait in
        // the same round.
        if (fds[0].revents != 0) {
            return;
        }
        if (fds[1].revents == 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input and a read error both end only the reading. The phone stays up until a
        // signal comes, which lets it run with no terminal on standard input.
        if (got <= 0) {
            reading = false;
            continue;
        }
        // A read can bring half a line or several lines, so the rest is kept for the next round:
        // "lo" followed by "ck\nquit\n" runs lock and then quit.
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!runner.command(line)) {
                return;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        // Exit code 2 stands for bad arguments, 1 for a setup that failed.
        return 2;
    }
    // Signals are read from a descriptor, so every thread the emulator starts leaves them alone.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // This must come before Runner starts threads, because a new thread inherits the mask. Without
    // the block, the default action would end the process and no destructor in main would run.
    sigprocmask(SIG_BLOCK, &stopping, nullptr);
    const int signals = signalfd(-1, &stopping, SFD_CLOEXEC);

    // Needed even with --files, because the socket is made in it. It is declared before runner, so
    // it is destroyed after it.
    emulator::TempDir dir;
    const std::string files = options.files.empty() ? dir.file("files") : options.files;
    std::error_code error;
    // With an error code passed in, a failure is reported there and not thrown. A folder that
    // already exists is no error.
    std::filesystem::create_directories(files, error);
    if (dir.path().empty() || error || signals < 0) {
        std::cerr << "brevallo-phone-emulator: can't make " << (error ? files : "a temporary folder") << '\n';
        return 1;
    }
    emulator::makeFileArea(files, *options.model);
    Runner runner(options, files, dir.file("usbmuxd"));
    if (!runner.start()) {
        std::cerr << "brevallo-phone-emulator: can't listen on " << dir.file("usbmuxd") << '\n';
        return 1;
    }
    runner.printWelcome(options);
    serve(runner, signals);
    ::close(signals);
    return 0;
}
