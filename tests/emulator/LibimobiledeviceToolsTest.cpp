/*
 * Checks the emulator against independent clients, Debian's libimobiledevice command-line tools.
 * The parameterized test runs an in-process FakeUsbmuxd once for each phone model and points the
 * tools at it through an environment variable. The last test starts the emulator's runner program
 * instead, reads the socket address it prints and steers it by commands on its standard input.
 * Both skip when a tool they need is not installed, and both judge a tool by its exit status and
 * output.
 */
#include "tests/emulator/PhoneEmulator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace emulator;

namespace {

constexpr const char* Udid = "00008030-0000EMULATED07";

// Debian's libimobiledevice-utils, written by others: what they accept from the emulator, a phone would give too.
const char* const Tools[] = {"idevice_id", "ideviceinfo", "idevicepair", "idevicenotificationproxy"};

bool onPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // The last entry has no colon after it, so npos is cut down to the length. For
        // "/bin:/usr/bin", 13 characters, the entries are 0 to 4 and 5 to 13; start then becomes
        // 14 and the loop ends.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + tool;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

struct ToolRun {
    // Stays -1 when the shell could not be started, and is -1 too when it was ended by a signal.
    int status = -1;
    std::string output;
};

// The tool's standard output and error, and its exit status; USBMUXD_SOCKET_ADDRESS points it at the emulator.
ToolRun runTool(const std::string& command)
{
    ToolRun result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class LibimobiledeviceTools : public ::testing::TestWithParam<PhoneModel>
{
protected:
    void SetUp() override
    {
        // Comes before any setup; a skip here also keeps the test body from running with a null
        // m_phone.
        for (const char* tool : Tools) {
            if (!onPath(tool)) {
                GTEST_SKIP() << tool << " is missing: install Debian's libimobiledevice-utils "
                             << "(scripts/install-deps.sh does) to check the emulator against it";
            }
        }
        useEmulatorSocket(m_mux.socketPath());
        ASSERT_TRUE(m_mux.start());
        std::filesystem::create_directories(m_dir.file("afc"));
        m_phone = std::make_shared<FakePhone>(Udid, m_dir.file("afc"));
        // Set before attaching, so no client sees the phone as a different model.
        m_phone->setModel(GetParam());
        m_mux.attach(m_phone);
    }

    // Must stay ahead of m_mux, whose initializer uses it. Destruction runs in reverse, so the
    // emulator stops before its directory goes.
    TempDir m_dir;
    FakeUsbmuxd m_mux{m_dir.file("mux")};
    std::shared_ptr<FakePhone> m_phone;
};

std::string modelName(const ::testing::TestParamInfo<PhoneModel>& info)
{
    std::string name = "iOS" + info.param.productVersion;
    // GoogleTest allows letters, digits and underscores in these names, so "10.3.4" becomes
    // "iOS10_3_4". Two models with the same version would clash.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

} // namespace

TEST_P(LibimobiledeviceTools, EachToolSucceedsAsAgainstAPhone)
{
    const std::string udid = std::string(" -u ") + Udid;
    const struct {
        std::string command;
        std::string expected; // a line of the output
    } cases[] = {
        {"idevice_id -l", Udid},
        {"ideviceinfo" + udid + " -k ProductVersion", GetParam().productVersion},
        {"ideviceinfo" + udid + " -k DeviceName", GetParam().deviceName},
        {"idevicepair" + udid + " validate", std::string("SUCCESS: Validated pairing with device ") + Udid},
        {"idevicenotificationproxy" + udid + " post com.brevallo.tools-check", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun result = runTool(c.command);
        EXPECT_EQ(result.status, 0) << result.output;
        if (!c.expected.empty()) {
            // The newline makes the text end its line: "15.8" would not be satisfied by "15.8.1".
            EXPECT_NE(result.output.find(c.expected + "\n"), std::string::npos) << result.output;
        }
    }
    // The proxy answers nothing, so the tool may be gone before the phone has read what it sent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to ten seconds but leaves at the first notification, so a passing run is barely
    // slowed.
    while (m_phone->notifications().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(m_phone->notifications(), std::vector<std::string>{"com.brevallo.tools-check"});
    // Shows that the tools accepted the pair record they were served and did not pair anew.
    EXPECT_EQ(m_phone->pairRequests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, LibimobiledeviceTools, ::testing::ValuesIn(phoneModels()), modelName);

namespace {

// The runner as a user starts it: its standard input and output on pipes.
struct RunnerProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
    int in = -1;

    explicit RunnerProcess(const std::vector<std::string>& args)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            // pid, out and in keep their empty values, so lineAfter returns nullopt and the
            // destructor has nothing to do.
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            // execv needs a null pointer to end the list. It returns only on failure, and _exit
            // then leaves without running the parent's cleanup in the child.
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        // The parent closed its copy of the writing end above; with that copy open, lineAfter
        // would never see the end of the output when the runner exits.
        out = ::fdopen(fromChild[0], "r");
    }
    ~RunnerProcess()
    {
        if (in >= 0) {
            ::close(in);
        }
        if (out) {
            std::fclose(out);
        }
        // Ends a runner that a failed assertion left behind; waitpid collects it so no zombie
        // remains.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // The rest of the next line holding `prefix`; nullopt when the output ends first.
    std::optional<std::string> lineAfter(const std::string& prefix)
    {
        char line[1024];
        // Lines without the prefix are read and lost, so ask for output in the order it is
        // printed. This blocks until a line arrives or the output ends.
        while (out && std::fgets(line, sizeof line, out)) {
            std::string text(line);
            const size_t at = text.find(prefix);
            if (at != std::string::npos) {
                text = text.substr(at + prefix.size());
                return text.substr(0, text.find('\n'));
            }
        }
        return std::nullopt;
    }
    void say(const std::string& command)
    {
        const std::string line = command + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(in, line.data(), line.size());
    }
    int exitStatus()
    {
        int status = 0;
        const bool ended = ::waitpid(pid, &status, 0) == pid;
        // The child has been collected, so the destructor must not signal this number, which the
        // system may reuse.
        pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(PhoneEmulatorRunner, DebiansToolsReachItsPhoneAndItsTrustCommandPairsIt)
{
    for (const char* tool : {"ideviceinfo", "idevicepair"}) {
        if (!onPath(tool)) {
            GTEST_SKIP() << tool << " is missing: install Debian's libimobiledevice-utils";
        }
    }
    const PhoneModel& model = phoneModels().front();
    RunnerProcess runner({BREVALLO_PHONE_EMULATOR, "--model", model.productVersion, "--unpaired"});
    const std::optional<std::string> socket = runner.lineAfter("export USBMUXD_SOCKET_ADDRESS=");
    ASSERT_TRUE(socket && !socket->empty());
    // Set in front of each command, so it reaches that tool alone and overrides a value inherited
    // from the test process.
    const std::string env = "USBMUXD_SOCKET_ADDRESS=" + *socket + " ";

    // Nobody has confirmed trust yet, so this first attempt has to fail.
    ToolRun pending = runTool(env + "idevicepair pair");
    EXPECT_NE(pending.status, 0) << pending.output;
    runner.say("trust");
    // Waits until the runner has acted on the command; otherwise the next pairing could overtake
    // it.
    EXPECT_TRUE(runner.lineAfter("ok"));
    const struct {
        std::string command;
        std::string expected;
    } cases[] = {
        {"idevicepair pair", "SUCCESS: Paired with device"},
        {"ideviceinfo -k ProductVersion", model.productVersion},
        {"ideviceinfo -k DeviceName", model.deviceName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const ToolRun result = runTool(env + c.command);
        EXPECT_EQ(result.status, 0) << result.output;
        // No newline is added here: the success message goes on with the phone's udid, which this
        // test does not know.
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
    }
    runner.say("quit");
    EXPECT_EQ(runner.exitStatus(), 0);
}
