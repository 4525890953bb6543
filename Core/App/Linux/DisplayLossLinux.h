#pragma once

struct SDL_Window;
union SDL_Event;

namespace app
{

// The X server going away (killed, the session's display closed) ends every later X call in an error that
// cannot be recovered. From then on: the profiles are saved, the log is closed and the process exits with
// kDisplayLostExitCode at once, without a teardown that would talk to the lost display again.
void WatchDisplayLoss();

// Xlib only notices a lost server when it writes to it or reads from it. A game that draws nothing (an
// inactive full-screen window, a minimised one) may do neither for ever: this sends the server a no-op
// request, at most every half second, so that the loss is found while the game waits too.
void ProbeDisplay();

// The display ProbeDisplay talks to: the one the window is on (nothing on other video drivers). The window
// itself is watched too: a window destroyed from outside (a tool, a session ending) makes every later
// request on it fail, and those failures must not reach Xlib's default handler, which ends the process.
void WatchDisplayOf(SDL_Window* window);

// Takes a raw window-system event (SDL_SYSWMEVENT); notes the watched window's destruction.
void NoteSystemEvent(const SDL_Event& event);

// True once, when the watched window was destroyed from outside: seen in its destruction event, or a
// request on it failed and the window no longer exists.
bool TakeWindowLoss();

// Before SDL frees a window that was destroyed from outside: SDL hides a window it believes shown and waits
// for the server to report it unmapped, which never comes for a window that no longer exists; the report is
// queued here in advance.
void QueueGoneWindowUnmap();

// After the watched window was destroyed: waits until the server has answered every request sent so far,
// so that the failures of requests on a window that was already gone are taken here and not by a handler
// set later (SDL puts back Xlib's default one when its video ends); then the window is no longer watched.
void ReleaseWatchedWindow();

constexpr int kDisplayLostExitCode = 3;

} // namespace app
