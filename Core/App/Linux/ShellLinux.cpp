#include "Core/App/Shell.h"

#include "Core/App/ExitReason.h"
#include "Core/App/Linux/SignalsLinux.h"
#include "Core/Base/Paths.h"
#include "Core/Base/TextEncoding.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

extern char** environ;

namespace app
{

VNResultEnum OpenWithShell(const std::wstring& path)
{
    const std::string target = base::ToNativePath(path);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return VN_FAIL;
    // The opener must not write into our terminal or keep our output pipes open after we exit.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? VN_OK : VN_FAIL;
}

namespace
{
bool ShowBox(const std::string& title, const std::string& text)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

// The box's process group goes whole: the box and whatever it started (SDL shows its box from a process it
// forks).
void EndBoxGroup(int)
{
    kill(0, SIGKILL);
}

// In the box's own process: shows the box and exits, 0 once the player closed it.
[[noreturn]] void RunBox(const std::string& title, const std::string& text, pid_t game)
{
    // A group of its own: the terminal's Ctrl+C reaches the game alone, which then ends the group with one
    // kill.
    setpgid(0, 0);
    // The game's handlers would only set this process's copy of the flag; the game decides when the box goes.
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A game killed outright takes its box along instead of leaving it on screen with no one behind it.
    action.sa_handler = EndBoxGroup;
    sigaction(SIGTERM, &action, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != game)
        _exit(1);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // No exit handlers and no stdio flush: they are the game's.
    _exit(ShowBox(title, text) ? 0 : 1);
}
} // namespace

VNResultEnum ShowErrorMessage(const std::wstring& title, const std::wstring& text)
{
    const std::string narrowTitle = base::ToNarrow(title, base::kEncodingUtf8);
    const std::string narrowText = base::ToNarrow(text, base::kEncodingUtf8);
    std::fprintf(stderr, "%s: %s\n", narrowTitle.c_str(), narrowText.c_str());
    std::fflush(stderr);
    // The box is shown from a process of our own, so that a close signal can end it while the player has not:
    // SDL's own call would wait for it, deaf to the signal (its wait restarts after the handler).
    const pid_t game = getpid();
    const pid_t box = fork();
    if (box == 0)
        RunBox(narrowTitle, narrowText, game);
    if (box < 0)
        return ShowBox(narrowTitle, narrowText) ? VN_OK : VN_FAIL;
    // Also here, so that the group can be ended before the box's process has run at all.
    setpgid(box, box);
    for (;;)
    {
        int status = 0;
        const pid_t done = waitpid(box, &status, WNOHANG);
        if (done == box)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? VN_OK : VN_FAIL;
        if (done < 0 && errno != EINTR)
            return VN_FAIL;
        if (const int signal = TakeCloseSignalNumber(); signal != 0)
        {
            // The box holds nothing to save. Its process, unreaped until now, keeps the group's number ours.
            kill(-box, SIGKILL);
            while (waitpid(box, nullptr, 0) < 0 && errno == EINTR)
            {
            }
            AddExitReason(L"it received the signal " + SignalName(signal) + L" while its message box was up");
            return VN_OK;
        }
        // The close signal cuts the pause short; the player's close is seen within it.
        const timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace app
