#include "Core/App/Linux/SignalsLinux.h"

#include "Core/App/ExitReason.h"

#include <csignal>
#include <string>

namespace app
{

namespace
{

// The number of the close signal that arrived, 0 while none did.
volatile std::sig_atomic_t gCloseRequested = 0;

void OnCloseSignal(int signal)
{
    gCloseRequested = signal;
}

} // namespace

void InstallCloseSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // One polite request; the default action comes back for a game that no longer answers.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        // A signal the game was started with ignored stays ignored: whoever started it so (nohup, a shell's
        // background job) meant the game to outlive the terminal or its Ctrl+C.
        struct sigaction before
        {
        };
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

void IgnoreFileSizeLimitSignal()
{
    // With the signal ignored a write past RLIMIT_FSIZE fails with EFBIG like a full disk, and the
    // atomic save keeps the previous file instead of the process dying half-way.
    struct sigaction action
    {
    };
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

std::wstring SignalName(int signal)
{
    switch (signal)
    {
    case SIGTERM:
        return L"SIGTERM";
    case SIGINT:
        return L"SIGINT";
    case SIGHUP:
        return L"SIGHUP";
    default:
        return L"signal " + std::to_wstring(signal);
    }
}

int TakeCloseSignalNumber()
{
    const int signal = gCloseRequested;
    gCloseRequested = 0;
    return signal;
}

bool TakeCloseSignal()
{
    const int signal = TakeCloseSignalNumber();
    if (signal == 0)
        return false;
    // The handler may not log; the one who takes the request says why the game ends.
    NoteExitReason(L"it received the signal " + SignalName(signal));
    return true;
}

} // namespace app
