// Linked into the test programs that fill the screen or start the game: before their first test a private
// Xvfb with the shared display's screen size becomes $DISPLAY. On the shared display another test's window
// could take the keyboard focus from a full-screen window, which then stops drawing, as an inactive
// full-screen game does; on a display of their own these tests run beside the others instead of alone.
#include "Support/XWindows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

// Last: Xlib's macros clash with other headers.
#include <X11/Xlib.h>

namespace
{
// "WIDTHxHEIGHTxDEPTH" of the display's first screen, or "" when it cannot be opened.
std::string ScreenOf(const char* name)
{
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return "";
    const int screen = DefaultScreen(display);
    const std::string size = std::to_string(DisplayWidth(display, screen)) + "x" +
                             std::to_string(DisplayHeight(display, screen)) + "x" +
                             std::to_string(DefaultDepth(display, screen));
    XCloseDisplay(display);
    return size;
}

class OwnDisplay : public testing::Environment
{
public:
    void SetUp() override
    {
        // No display at all: the tests skip, as they would have.
        const char* shared = std::getenv("DISPLAY");
        if (shared == nullptr)
            return;
        const std::string screen = ScreenOf(shared);
        if (screen.empty())
            return;
        const std::string name = xtest::StartXvfb(screen, mServer);
        // Xvfb missing or refusing: the shared display still serves, with the focus risk.
        if (name.empty())
            TearDown();
        else
            setenv("DISPLAY", name.c_str(), 1);
    }

    void TearDown() override
    {
        if (mServer <= 0)
            return;
        kill(mServer, SIGKILL);
        waitpid(mServer, nullptr, 0);
        mServer = -1;
    }

private:
    int mServer = -1;
};

[[maybe_unused]] testing::Environment* const gOwnDisplay = testing::AddGlobalTestEnvironment(new OwnDisplay);
} // namespace
