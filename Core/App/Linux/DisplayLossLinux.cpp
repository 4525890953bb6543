#include "Core/App/Linux/DisplayLossLinux.h"

#include "Core/App/ExitReason.h"
#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstring>

#include <unistd.h>

// Last: Xlib's macros (None, Bool, Status) would clash with the engine's headers.
#include <X11/Xlib.h>

namespace app
{

namespace
{

int OnDisplayLost(Display*)
{
    static bool handling = false;
    if (!handling)
    {
        handling = true;
        base::LogMessage(*base::MainLog::Instance(),
                         L"The connection to the display was lost: the profiles are saved and the game ends\n");
        NoteExitReason(L"the connection to the display was lost");
        // The store saves as it goes (unless a second instance owns the file); then the log gets its foot.
        if (file::Profiles::Exists())
            delete file::Profiles::Instance();
        if (base::MainLog::Exists())
            delete base::MainLog::Instance();
    }
    // Xlib ends the process itself when this returns; exit handlers would reach the display again.
    _exit(kDisplayLostExitCode);
}

} // namespace

namespace
{
Display* gWatched = nullptr;
::Window gWatchedWindow = 0;
XErrorHandler gPreviousHandler = nullptr;
// A request on the watched window failed; whether the window is gone is checked outside the handler.
bool gWindowFailed = false;
unsigned char gFailedError = 0;
unsigned char gFailedRequest = 0;
bool gWindowDestroyed = false;
bool gLossReported = false;

int OnXError(Display* display, XErrorEvent* error)
{
    // Once the window is known to be gone the game is ending: requests that still name it while SDL tears down
    // (a late configure event's coordinate translation, say) fail harmlessly and must not end the process.
    if (gLossReported && error->error_code == BadWindow)
        return 0;
    // A window's error names the window the request named, except where the server leaves the id stale (seen
    // for a coordinate translation SDL asks while the window goes): a window error on any id may be the
    // watched window's too.
    const bool windowError = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gWatchedWindow != 0 && (error->resourceid == gWatchedWindow || windowError))
    {
        gWindowFailed = true;
        gFailedError = error->error_code;
        gFailedRequest = error->request_code;
        return 0;
    }
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

} // namespace

void WatchDisplayLoss()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(&OnDisplayLost);
}

void WatchDisplayOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    gWatched = info.info.x11.display;
    gWatchedWindow = info.info.x11.window;
    gWindowFailed = gWindowDestroyed = gLossReported = false;
    // Set again for every window: SDL puts back the handler it found when its video ends.
    const XErrorHandler previous = XSetErrorHandler(&OnXError);
    if (previous != &OnXError)
        gPreviousHandler = previous;
    // The window's destruction comes as a raw event only.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteSystemEvent(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && gWatchedWindow != 0 && x.xdestroywindow.window == gWatchedWindow)
        gWindowDestroyed = true;
}

bool TakeWindowLoss()
{
    if (gLossReported || gWatched == nullptr || gWatchedWindow == 0)
        return false;
    if (gWindowFailed && !gWindowDestroyed)
    {
        gWindowFailed = false;
        const unsigned char error = gFailedError;
        const unsigned char request = gFailedRequest;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(gWatched, gWatchedWindow, &attributes) != 0)
        {
            // The window is there: a failure of one request, not worth ending the game for.
            base::LogMessage(*base::MainLog::Instance(),
                             L"An X request failed (error %d, request %d); the window is still there\n") %
                static_cast<int>(error) % static_cast<int>(request);
            // Its own failure above is no news either.
            gWindowFailed = false;
            return false;
        }
        gWindowDestroyed = true;
    }
    if (!gWindowDestroyed)
        return false;
    gLossReported = true;
    return true;
}

void QueueGoneWindowUnmap()
{
    if (gWatched == nullptr || gWatchedWindow == 0)
        return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = gWatched;
    unmap.xunmap.event = gWatchedWindow;
    unmap.xunmap.window = gWatchedWindow;
    XPutBackEvent(gWatched, &unmap);
}

void ReleaseWatchedWindow()
{
    if (gWatched != nullptr && gWatchedWindow != 0)
        XSync(gWatched, False);
    gWatchedWindow = 0;
    gWindowFailed = gWindowDestroyed = false;
}

void ProbeDisplay()
{
    if (gWatched == nullptr)
        return;
    using Clock = std::chrono::steady_clock;
    static Clock::time_point next;
    const Clock::time_point now = Clock::now();
    if (now < next)
        return;
    next = now + std::chrono::milliseconds(500);
    XNoOp(gWatched);
    XFlush(gWatched);
}

} // namespace app
