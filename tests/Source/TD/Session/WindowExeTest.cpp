// The game's window as other programs treat it, with the real executable on a display of its own, once on a
// bare X server and once under a window manager (openbox): another window that takes the keyboard focus from
// the full-screen game in the middle of a level, and the game's window destroyed by another client. The test
// is that other client. Screens of the steps are kept as window_<display>_<step>.png in the test's build
// folder.
#include "Source/TD/Harness/ExeTest.h"
#include "Source/TD/Harness/TDPicture.h"

#include <gtest/gtest.h>

#include <string>

// Last: Xlib's macros clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tdtest::demoscreens;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

enum class Manager
{
    Bare,
    Openbox
};

// The game's window is destroyed and queried while it goes: failed requests are expected.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Another program on the game's display: a window of its own, and the focus moved as a player moves it (a
// click on a bare server, the task bar under a window manager, which also brings a minimised window back).
class OtherProgram
{
public:
    OtherProgram(const std::string& name, bool managed) : mManaged(managed)
    {
        mDisplay = XOpenDisplay(name.c_str());
        if (mDisplay != nullptr)
            XSetErrorHandler(IgnoreError);
    }
    ~OtherProgram()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool connected() const { return mDisplay != nullptr; }
    Display* display() const { return mDisplay; }

    ::Window game() const { return xtest::FindWindowTitled(mDisplay, "Corvantis"); }

    // A plain window, mapped, once the server shows it.
    ::Window openWindow()
    {
        const ::Window w =
            XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 100, 100, 400, 300, 0, 0, 0xFFFFFF);
        XStoreName(mDisplay, w, "Other program");
        XMapRaised(mDisplay, w);
        XSync(mDisplay, False);
        xtest::WaitUntil([&] { return viewable(w); }, 10s);
        return w;
    }

    void focus(::Window w)
    {
        if (!mManaged)
        {
            XSetInputFocus(mDisplay, w, RevertToParent, CurrentTime);
            XSync(mDisplay, False);
            return;
        }
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(mDisplay, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2; // from a pager or task bar: the user's own choice
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, DefaultRootWindow(mDisplay), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XSync(mDisplay, False);
    }

    ::Window focused() const
    {
        ::Window w = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &w, &revert);
        return w;
    }

    bool viewable(::Window w) const
    {
        XWindowAttributes attributes;
        return w != 0 && XGetWindowAttributes(mDisplay, w, &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

private:
    Display* mDisplay = nullptr;
    bool mManaged;
};

class WindowExe : public tdtest::ExeTest<::testing::TestWithParam<Manager>>
{
protected:
    WindowExe() : ExeTest("window") {}

    void SetUp() override
    {
        ExeTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            StartPlayer(kScreenWidth, kScreenHeight, Managed() ? "openbox" : "");
    }

    bool Managed() const { return GetParam() == Manager::Openbox; }

    std::string Kept(const std::string& step) const
    {
        return std::string("window_") + (Managed() ? "openbox_" : "bare_") + step;
    }
    void Keep(const std::string& step)
    {
        player->grab().save(fs::path(CORV_SHOT_DIR) / (Kept(step) + ".png"));
    }

    bool FullScreen() const
    {
        return player->windowX() == 0 && player->windowY() == 0 && player->windowWidth() == kScreenWidth &&
               player->windowHeight() == kScreenHeight;
    }

    void ReachMainMenu()
    {
        // The splash pictures first, each told by its picture; a click skips them.
        bool menu = false;
        ASSERT_TRUE(player->waitForShot(Kept("failed_splash"),
                                        [&](const tdtest::Shot& shot)
                                        {
                                            menu = player->shows(shot, kMenu, "button/b2_normal");
                                            return menu || player->showsSplash(shot);
                                        }))
            << player->output();
        if (!menu)
            player->click(100, 100);
        ASSERT_TRUE(player->waitForLayer(kMenu, "button/b2_normal", 0.6, 120s)) << player->output();
    }

    // A new player's first level, with its tutorial running: the map state in which losing the focus pauses
    // the level behind the in-game menu.
    void ReachFirstLevel()
    {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer("Wyn", Kept("failed")));
        ASSERT_NO_FATAL_FAILURE(OpenFirstEpisode(Kept("failed")));
        ASSERT_TRUE(player->click(kFirstPlateX, kFirstPlateY,
                                  {player->sees(kLevels, "gems_plate"), {}, Kept("failed_plate")}, 120s));
        // The level loads; a message may come first, then the tutorial shows its skip button.
        for (;;)
        {
            bool message = false;
            ASSERT_TRUE(player->waitForShot(
                Kept("failed_level"),
                [&](const tdtest::Shot& shot)
                {
                    message = player->shows(shot, kMessage, "ribbon");
                    return message || player->shows(shot, kSkip, "button/b4_normal");
                },
                120s));
            if (!message)
                break;
            ASSERT_TRUE(player->click(player->layer(kMessage, "button/ok"),
                                      {player->sees(kMessage, "ribbon"), {}, Kept("failed_message")}));
        }
    }
};

TEST_P(WindowExe, AFullScreenGameThatLosesTheFocusNeverShowsAFrozenPictureAndComesBackPaused)
{
    ASSERT_NO_FATAL_FAILURE(ReachFirstLevel());
    ASSERT_TRUE(FullScreen());
    EXPECT_FALSE(player->shows(player->grab(), kIngame, "button/b1_normal", 0.5));
    Keep("1_level");

    OtherProgram other(player->displayName(), Managed());
    ASSERT_TRUE(other.connected());
    const ::Window game = other.game();
    ASSERT_NE(game, 0u);
    const ::Window window = other.openWindow();
    other.focus(window);
    ASSERT_TRUE(xtest::WaitUntil([&] { return other.focused() == window; }, 30s));

    if (Managed())
    {
        // Minimised: the other window has the screen.
        EXPECT_TRUE(xtest::WaitUntil([&] { return !other.viewable(game); }, 30s))
            << "the full-screen game stayed on the screen";
    }
    else
    {
        // Nobody minimises a window on a bare server: the game goes on drawing, and shows the menu that the
        // loss of the focus opened, while the other window keeps the focus.
        EXPECT_TRUE(player->waitForLayer(kIngame, "button/b1_normal", 0.5, 60s))
            << "the in-game menu was not drawn while the game had no focus";
        EXPECT_EQ(other.focused(), window);
        Keep("2_unfocused");
    }

    // Back to the game: full screen again, the level paused behind its menu.
    other.focus(game);
    EXPECT_TRUE(player->waitForShot(
        Kept("failed_back"), [&](const tdtest::Shot& shot)
        { return FullScreen() && player->shows(shot, kIngame, "button/b1_normal", 0.5); }))
        << "window " << player->windowX() << "," << player->windowY() << " " << player->windowWidth() << "x"
        << player->windowHeight();
    Keep("3_back");
    EXPECT_EQ(player->quit(), 0) << player->output();
}

TEST_P(WindowExe, AWindowDestroyedFromOutsideEndsTheGameAsACloseDoes)
{
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    OtherProgram other(player->displayName(), Managed());
    ASSERT_TRUE(other.connected());
    const ::Window game = other.game();
    ASSERT_NE(game, 0u);
    XDestroyWindow(other.display(), game);
    XSync(other.display(), False);

    EXPECT_EQ(player->waitExit(60s), 0) << player->output();
    const std::string output = player->output();
    EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
    // The log got its foot; the profiles are there.
    const std::string log = player->log();
    EXPECT_NE(log.find("destroyed from outside"), std::string::npos) << log;
    const std::string last =
        "<div class=\"\">The game ends: its window was destroyed from outside.\n</div></body></html>";
    ASSERT_GE(log.size(), last.size()) << log;
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    EXPECT_NE(player->profiles().find("<Profiles"), std::string::npos) << player->profiles();
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowExe, ::testing::Values(Manager::Bare, Manager::Openbox),
                         [](const auto& info) { return info.param == Manager::Bare ? "Bare" : "Openbox"; });

} // namespace
