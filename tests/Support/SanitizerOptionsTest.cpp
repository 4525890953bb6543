// The runtime defaults of a sanitized tree (cmake/SanitizerOptions.cpp) reach every program the tests run,
// with no ASAN_OPTIONS or LSAN_OPTIONS given: the leak check stays on, the __tls_get_addr interceptor, whose
// misread of dynamic TLS kills the leak check's tracer in threaded programs, stays off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct Outcome
{
    std::string stderrText;
    int status = -1; // waitpid's status; -1 when the program was stopped before it ended
};

// Starts argv with no sanitizer options of the environment's and collects its stderr until it ends, or until
// `enough` says the text holds what is wanted (the program is then killed), or two minutes have passed.
Outcome RunProgram(const std::vector<std::string>& argv, const char* asanOptions, const std::string& home,
                   bool (*enough)(const std::string&), const char* extraEnv = nullptr)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0)
    {
        setpgid(0, 0);
        dup2(pipeFds[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (asanOptions != nullptr)
            setenv("ASAN_OPTIONS", asanOptions, 1);
        else
            unsetenv("ASAN_OPTIONS");
        unsetenv("LSAN_OPTIONS");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (extraEnv != nullptr)
            putenv(const_cast<char*>(extraEnv));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Outcome run;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    bool ended = false;
    while (std::chrono::steady_clock::now() < end && !(enough != nullptr && enough(run.stderrText)))
    {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
        {
            ended = true;
            break;
        }
        run.stderrText.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    if (!ended)
        kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ended)
        run.status = status;
    return run;
}

// The value help=1 prints for a flag: "\t<flag>\n\t\t- <description> (Current Value: <value>)".
std::string FlagValue(const std::string& help, const std::string& flag)
{
    const std::size_t at = help.find("\t" + flag + "\n");
    if (at == std::string::npos)
        return "(not listed)";
    const std::size_t lineEnd = help.find('\n', help.find('\n', at) + 1);
    if (lineEnd == std::string::npos)
        return "(cut short)";
    const std::string line = help.substr(at, lineEnd - at);
    const std::size_t value = line.rfind(": ");
    const std::size_t close = line.rfind(')');
    if (value == std::string::npos || close == std::string::npos || close < value)
        return "(no value)";
    return line.substr(value + 2, close - value - 2);
}

bool HasBothFlags(const std::string& text)
{
    for (const char* flag : {"intercept_tls_get_addr", "detect_leaks"})
    {
        const std::string value = FlagValue(text, flag);
        if (value.front() == '(')
            return false;
    }
    return true;
}

// Its one pointer is gone with its frame.
[[gnu::noinline]] void LoseABlock()
{
    char* volatile block = new char[4096];
    block[0] = 1;
}

class SanitizerOptions : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "sanopts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!home.empty())
            fs::remove_all(home, ignored);
    }
    std::string home;
};

// The game and the generator are started by the tests as children; this program stands for every test
// program.
TEST_F(SanitizerOptions, EveryProgramTheTestsRunKeepsLeakCheckingWithoutTheTlsInterceptor)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> argv;
    };
    const std::vector<Case> cases = {
        {"test program", {"/proc/self/exe", "--gtest_list_tests"}},
        // Stopped once the runtime has printed its flags, before it needs a display or data.
        {"game", {CORVANTIS_EXE, "--data_path", "/nonexistent"}},
        {"demo data generator", {CORV_DEMODATA_EXE}},
    };
    for (const Case& c : cases)
    {
        const Outcome run = RunProgram(c.argv, "help=1", home, HasBothFlags);
        EXPECT_EQ(FlagValue(run.stderrText, "intercept_tls_get_addr"), "false") << c.name << "\n"
                                                                                << run.stderrText;
        EXPECT_EQ(FlagValue(run.stderrText, "detect_leaks"), "true") << c.name;
    }
}

// A leak is still found and reported, in a program with a thread still running at exit, as the GL and sound
// tests have.
TEST_F(SanitizerOptions, LeakInAThreadedProgramIsStillReported)
{
    if (std::getenv("CORV_LEAK_ON_PURPOSE") != nullptr)
    {
        std::thread(pause).detach();
        LoseABlock();
        return;
    }
    const Outcome run = RunProgram(
        {"/proc/self/exe", "--gtest_filter=SanitizerOptions.LeakInAThreadedProgramIsStillReported"}, nullptr,
        home, nullptr, "CORV_LEAK_ON_PURPOSE=1");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.stderrText;
    EXPECT_NE(WEXITSTATUS(run.status), 0) << run.stderrText;
    EXPECT_NE(run.stderrText.find("detected memory leaks"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("4096 byte(s) leaked"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("fatal error"), std::string::npos) << run.stderrText;
}

} // namespace
