#include "tests/emulator/PhoneEmulator.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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
        m_phone->setModel(GetParam());
        m_mux.attach(m_phone);
    }

    TempDir m_dir;
    FakeUsbmuxd m_mux{m_dir.file("mux")};
    std::shared_ptr<FakePhone> m_phone;
};

std::string modelName(const ::testing::TestParamInfo<PhoneModel>& info)
{
    std::string name = "iOS" + info.param.productVersion;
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
            EXPECT_NE(result.output.find(c.expected + "\n"), std::string::npos) << result.output;
        }
    }
    // The proxy answers nothing, so the tool may be gone before the phone has read what it sent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_phone->notifications().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(m_phone->notifications(), std::vector<std::string>{"com.brevallo.tools-check"});
    EXPECT_EQ(m_phone->pairRequests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, LibimobiledeviceTools, ::testing::ValuesIn(phoneModels()), modelName);
