#pragma once

#include <string>

namespace app
{

// SIGTERM, SIGINT and SIGHUP (the session ending, a service manager, Ctrl+C, the terminal closed) ask the
// game to close like the window's close button, so profiles and the log are written; a second signal ends it
// at once. A signal that was ignored when the game started (nohup, a background job) is left ignored.
void InstallCloseSignals();

// A file-size limit makes writes fail instead of killing the process.
void IgnoreFileSizeLimitSignal();

// True once after a close signal arrived; polled by the window task (and by long work that must end when
// asked). Taking it notes the signal by its name as the reason the game ends.
bool TakeCloseSignal();
// The same request taken by its signal's number, with no reason noted (the taker tells its own); 0 while none
// arrived.
int TakeCloseSignalNumber();

// "SIGTERM", "SIGINT", "SIGHUP"; "signal N" for another number.
std::wstring SignalName(int signal);

} // namespace app
