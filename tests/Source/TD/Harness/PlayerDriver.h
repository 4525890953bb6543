#pragma once

// Plays the real executable as a player does: the game on a private virtual display with a fresh user folder,
// its window found by its title, the mouse and the keys pressed through the XTest extension in the logical
// units of the game's screen, the screen grabbed and compared with the layout pictures of the data, and the
// log and the profiles read from the user folder. Every wait is for a condition, with a deadline.
//
// A click comes as a player's does, after the screen under the pointer takes presses: the game holds every
// screen's first fifth of a second of its own time, and a press in it is spent. The driver cannot read the
// game's clock, so it counts the frames the game presents (each damages the window through the X Damage
// extension, even when nothing changed), a tenth of a second at most each, as the game counts its hold; a
// loaded machine gives fewer frames and so a longer wait, never a shorter one.

#include "Framework/ScreenFit.h"
#include "Support/XWindows.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

struct _XDisplay;

namespace tdtest
{
namespace fs = std::filesystem;

// The game window's picture, addressed by window pixel or by logical point.
struct Shot
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // rows from the top, 0x00RRGGBB
    framework::ScreenFit fit;

    bool empty() const { return pixels.empty(); }
    // 0 outside the picture.
    uint32_t pixel(int x, int y) const;
    uint32_t at(float logicalX, float logicalY) const
    {
        return pixel(toWindowX(logicalX), toWindowY(logicalY));
    }
    int toWindowX(float logicalX) const;
    int toWindowY(float logicalY) const;
    bool save(const fs::path& file) const;
};

// A named layer of a layout folder of the data ("td/main_menu" and "button/b2_play/pos").
struct LayoutLayer
{
    math::Rect rect;
    fs::path picture; // the layer's PNG, when it has one
    float centreX() const { return rect.x + rect.width * 0.5f; }
    float centreY() const { return rect.y + rect.height * 0.5f; }
};

// The layer, or nothing when the folder has no such layer.
std::optional<LayoutLayer> findLayoutLayer(const fs::path& dataRoot, const std::string& folder,
                                           const std::string& name);

// The share (0..1) of the layer picture's opaque pixels that the shot shows at the layer's place, each
// channel within tolerance; 0 when the picture cannot be read. Text drawn over a face lowers it a little.
double layerMatch(const Shot& shot, const LayoutLayer& layer, int tolerance = 40);

// The log's entries that report a problem: warning blocks, errors and failures.
std::vector<std::string> logWarnings(const std::string& log);

// What the window shows, told by its content: a condition on a grab.
using Sight = std::function<bool(const Shot&)>;

// What a click is for: the screen it is made on and what it must bring.
struct Aim
{
    Aim(Sight onScreen, Sight bringing = {}, std::string kept = "click")
        : on(std::move(onScreen)), brings(std::move(bringing)), what(std::move(kept))
    {
    }

    // The screen clicked: the click waits until it shows and takes presses, and is made again while it still
    // shows with nothing brought.
    Sight on;
    // What the click brings (the next screen); when empty, that `on` no longer shows.
    Sight brings;
    // The name the last grab is kept under when nothing was brought.
    std::string what = "click";
    // The click that opens `on`, made with this click's first press queued right behind it, as a hand that
    // clicks on before the screen is there: the game reads them in consecutive frames, so the first press
    // falls in the first moment of `on`, which spends it (the driver's own test).
    std::optional<math::Point2> openedBy;
};

class PlayerDriver
{
public:
    struct Options
    {
        fs::path dataRoot;
        // The test's own folder: the user folder and the game's output go there.
        fs::path folder;
        // Where the last grab of a failed wait is kept (the test folder when empty).
        fs::path shotFolder;
        int screenWidth = 1366;
        int screenHeight = 768;
        // A window manager run on the display before the game starts ("openbox"); a bare server when empty.
        std::string windowManager;
        // Signals the game is started with ignored, as nohup or a shell's background job starts it.
        std::vector<int> ignoredSignals;

        // A game on the generated demo data in folder, on a screen of the given size; failed waits keep
        // their grab in shotFolder.
        static Options onDemoData(fs::path folder, fs::path shotFolder, int width, int height,
                                  std::string windowManager = {});
    };

    explicit PlayerDriver(Options options);
    // The game will be started with the signal ignored (before start()).
    void ignoreSignalAtStart(int signal) { mOptions.ignoredSignals.push_back(signal); }
    // Ends the game and the display if they still run.
    ~PlayerDriver();
    PlayerDriver(const PlayerDriver&) = delete;
    PlayerDriver& operator=(const PlayerDriver&) = delete;

    // Starts the display and the game and waits for the game's window; the reason when it cannot.
    std::string start(std::chrono::milliseconds timeout = std::chrono::seconds(120));
    // Starts the display and the game and waits for nothing: for a game that may show another window than its
    // own (a message box that refuses the start). The reason when it cannot.
    std::string launch();
    // Whether a top-level window titled exactly so is mapped on the display.
    bool windowShown(const std::string& title);

    // Pointer and keys, in the game's logical units; each waits until the server has the events. A press or
    // key comes once the game has presented frames for the screen's first moment (settle()).
    void moveTo(float x, float y);
    void click(float x, float y);
    void click(const LayoutLayer& layer) { click(layer.centreX(), layer.centreY()); }
    // A click that must change what shows: made once `aim.on` shows and has been up for the screen's first
    // moment, and made again when the game, given frames enough to answer, still shows `aim.on` and not what
    // the click brings (the screen spent it). Never made while neither shows (the game is between screens),
    // nor once the click brought its screen. False when that never showed; the last grab is kept.
    bool click(float x, float y, const Aim& aim,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));
    bool click(const LayoutLayer& layer, const Aim& aim,
               std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        return click(layer.centreX(), layer.centreY(), aim, timeout);
    }
    // A click held as a hand holds it: the release `hold` after the press.
    void heldClick(float x, float y, std::chrono::milliseconds hold);
    // A quick double-click: press, release, press and release, `gap` apart each, no wait before the second.
    void doubleClick(float x, float y, std::chrono::milliseconds gap);
    // A key by its X keysym name ("Return", "w", "Escape"), optionally with Alt held.
    void key(const std::string& keysym, bool alt = false);
    // Until the game has presented frames for more than its hold of a screen since the last wait was met or
    // the last press made: what was met, or clicked, has been up for its first moment. False at the deadline.
    bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Until the game has played `gameTime` of its own time, counted in the frames it presented (a tenth of a
    // second each at most): "a while later" in the game's time, however slowly a loaded machine runs it.
    bool playFor(std::chrono::milliseconds gameTime,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The frames the game has presented so far.
    size_t framesPresented();
    // The presses made so far, by every kind of click.
    int pressesMade() const { return mPresses; }
    // Letters and digits, one key each.
    void type(const std::string& text);

    Shot grab();
    // Grabs until the condition holds; false at the deadline, when the last grab is kept as <what>.png in the
    // shot folder for whoever reads the failure.
    bool waitForShot(const std::string& what, const std::function<bool(const Shot&)>& condition,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Like waitForShot, for a picture the game shows for a moment of its own time only (a splash screen lasts
    // a few seconds): once the middle of the window lights up, the game is held (SIGSTOP) while each grab is
    // looked at and runs between grabs until the middle shows its next frame (a second at most). A frame
    // moves the game's time by a quarter of a second at most, so no picture that stays for longer passes
    // unseen, however slowly the grabs come on a loaded machine.
    bool waitForShotHeld(const std::string& what, const std::function<bool(const Shot&)>& condition,
                         std::chrono::milliseconds timeout = std::chrono::seconds(120));
    // Until the layer's picture shows at its place (share at least minimum).
    bool waitForLayer(const std::string& folder, const std::string& name, double minimum = 0.6,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The layer of the data's layout; a test failure when it has none.
    LayoutLayer layer(const std::string& folder, const std::string& name) const;
    bool shows(const Shot& shot, const std::string& folder, const std::string& name,
               double minimum = 0.6) const;
    // The sight of the layer's picture at its place.
    Sight sees(const std::string& folder, const std::string& name, double minimum = 0.6) const;
    // The splash picture the shot shows at the middle of the screen, on at least `minimum` of its pixels, by
    // its file name as the data lists it ("corvantis.jpg" of "logo/logo.ini", whatever image format it is
    // kept in); "" when none shows. The splash told by what it shows, not by when it came (a loaded machine
    // may show the menu fading in first), and one splash from another.
    std::string splashShown(const Shot& shot, double minimum = 0.6) const;
    // Whether the shot shows any of the splash pictures.
    bool showsSplash(const Shot& shot, double minimum = 0.6) const
    {
        return !splashShown(shot, minimum).empty();
    }

    // The game's exit code once it ended by itself, -1 when it still runs at the deadline.
    int waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Asks the game to end as the system does at shut-down (SIGTERM); its exit code as waitExit gives it.
    int quit(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Sends the game a signal (and waits for nothing).
    void sendSignal(int signal);
    bool running();

    fs::path userFolder() const { return mOptions.folder / "xdg" / "Orvalis" / "Corvantis"; }
    std::string log() const;
    std::string profiles() const;
    // What the game wrote to stdout and stderr.
    std::string output() const;
    const fs::path& dataRoot() const { return mOptions.dataRoot; }
    // The window's place on the screen and its size (after a mode switch, once the game has redrawn).
    int windowX() const { return mWindowX; }
    int windowY() const { return mWindowY; }
    int windowWidth() const { return mWindowWidth; }
    int windowHeight() const { return mWindowHeight; }
    bool findWindow();
    // The private display the game runs on (":12"), for the test's own clients there.
    const std::string& displayName() const { return mDisplayName; }

private:
    std::string startDisplay();
    std::string startWindowManager();
    void stop();
    void sync();
    // A small square at the middle of the window, at a fraction of a grab's cost: whether the window shows
    // anything yet, and whether a new frame came.
    std::vector<uint32_t> probeMiddle();
    // Takes in the frames the game presented: the window's damage, one report a frame.
    void pumpFrames();
    // The game time the frames presented after frame `since` account for, as the game counts its hold.
    double countedSince(size_t since);
    // Until countedSince(since) reaches `seconds` over `intervals` frames at least; false at the deadline.
    bool waitCounted(size_t since, double seconds, size_t intervals,
                     std::chrono::steady_clock::time_point end);
    // Press and release, with no wait before.
    void press(float x, float y);
    // The pointer to the logical point, the event queued only.
    void queueMotion(float x, float y);
    // A wait was met or a press made: the screen now shown has to be up for its first moment again.
    void markQuiet() { mQuietSince = framesPresented(); }

    // A splash picture of the data, decoded once.
    struct SplashPicture
    {
        std::string name;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels; // rows from the top, 0xAARRGGBB
    };
    const std::vector<SplashPicture>& splashPictures() const;

    Options mOptions;
    mutable std::optional<std::vector<SplashPicture>> mSplashes;
    pid_t mServer = -1;
    pid_t mManager = -1;
    pid_t mGame = -1;
    std::string mDisplayName;
    _XDisplay* mDisplay = nullptr;
    unsigned long mWindow = 0;
    int mWindowX = 0;
    int mWindowY = 0;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
    framework::ScreenFit mFit;
    // The damage report on the window that is watched, and the server's time of each frame presented there
    // (milliseconds).
    int mDamageEvent = -1;
    unsigned long mDamage = 0;
    unsigned long mDamaged = 0;
    std::vector<unsigned long> mFrames;
    // The frame from which the next press's settle counts.
    size_t mQuietSince = 0;
    int mPresses = 0;
};

} // namespace tdtest
