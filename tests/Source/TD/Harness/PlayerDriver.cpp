#include "Source/TD/Harness/PlayerDriver.h"

#include "Core/Base/MemoryStream.h"
#include "Core/Render/ImageLoader.h"
#include "Source/TD/Harness/TDGameHarness.h"
#include "Source/TD/Harness/TDPicture.h"
#include "Support/XWindows.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

namespace tdtest
{
namespace
{
using namespace std::chrono_literals;

// The game's window title (the strings' "game_caption").
constexpr const char* kTitle = "Corvantis";

// The game's hold of a screen that has just come up counts each frame's time up to a tenth of a second. A
// press comes once the frames presented since the screen showed count more than its fifth of a second: a
// margin for the showing effect that the grab may have caught near its end, and a few frames at least.
constexpr double kFrameCountsAtMost = 0.1;
constexpr double kSettleSeconds = 0.45;
constexpr size_t kSettleFrames = 4;
// A click has had its answer once the game played a second after it, over several frames: a screen that
// takes a click shows it by then (a dialog opening, a screen going or a loading picture).
constexpr double kAnswerSeconds = 1.0;
constexpr size_t kAnswerFrames = 8;
// Damage reports closer than this belong to one frame (a swap may damage the window in parts).
constexpr unsigned long kOneFrameMs = 2;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Windows come and go while the game switches modes: a query on one that just vanished is no reason for
// Xlib's default handler to end the test.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The image file's pixels (rows from the top, 0xAARRGGBB) as the game's image loader decodes it, by its
// extension; false when it cannot be read.
bool decodeImage(const fs::path& file, int& width, int& height, std::vector<uint32_t>& pixels)
{
    const std::string bytes = readAll(file);
    const std::string extension = file.extension().string();
    const std::wstring wideExtension(extension.begin(), extension.end());
    base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
    const std::unique_ptr<render::ImageData> image(
        render::ImageLoader::Instance()->Load(&stream, wideExtension.c_str(), nullptr));
    if (!image || image->GetCompression() != render::ImageUncompressed || image->GetWidth() <= 0 ||
        image->GetHeight() <= 0)
        return false;
    width = image->GetWidth();
    height = image->GetHeight();
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return image->CopyPixels(static_cast<uint32_t>(width) * 4u, pixels.data(), nullptr) == VN_OK;
}

int channelGap(uint32_t a, uint32_t b)
{
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(
            gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

// The mapping of the logical screen on a window of this size: the game fits it so in either mode.
framework::ScreenFit fitFor(int width, int height)
{
    std::vector<app::MonitorInfo> monitors(1);
    monitors[0].width = monitors[0].workWidth = width;
    monitors[0].height = monitors[0].workHeight = height;
    monitors[0].primary = true;
    framework::ScreenSetup setup;
    framework::ScreenFit fit;
    (void)framework::ComputeScreenFit(monitors, framework::LogicalScreen{}, false, app::FrameExtents{}, setup,
                                      fit);
    return fit;
}

} // namespace

uint32_t Shot::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int Shot::toWindowX(float logicalX) const
{
    return static_cast<int>(framework::LogicalToWindow(fit, math::Point2(logicalX, 0.0f)).x);
}

int Shot::toWindowY(float logicalY) const
{
    return static_cast<int>(framework::LogicalToWindow(fit, math::Point2(0.0f, logicalY)).y);
}

bool Shot::save(const fs::path& file) const
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = pixels;
    for (uint32_t& p : picture.pixels)
        p |= 0xFF000000u;
    return picture.save(file.string());
}

std::optional<LayoutLayer> findLayoutLayer(const fs::path& dataRoot, const std::string& folder,
                                           const std::string& name)
{
    const fs::path dir = dataRoot / folder;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile((dir / "layers.xml").c_str()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr)
        return std::nullopt;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("Layer"); e != nullptr;
         e = e->NextSiblingElement("Layer"))
    {
        const char* layerName = e->Attribute("name");
        if (layerName == nullptr || name != layerName)
            continue;
        LayoutLayer found;
        found.rect = math::Rect(e->FloatAttribute("x"), e->FloatAttribute("y"), e->FloatAttribute("width"),
                                e->FloatAttribute("height"));
        if (fs::exists(dir / (name + ".png")))
            found.picture = dir / (name + ".png");
        return found;
    }
    return std::nullopt;
}

double layerMatch(const Shot& shot, const LayoutLayer& layer, int tolerance)
{
    Picture picture;
    if (shot.empty() || layer.picture.empty() || !picture.load(layer.picture.string()))
        return 0.0;
    // Every other pixel of the picture's opaque part, compared with the window pixel it lands on.
    int compared = 0;
    int same = 0;
    for (int y = 0; y < picture.height; y += 2)
        for (int x = 0; x < picture.width; x += 2)
        {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                                              static_cast<size_t>(x)];
            if ((p >> 24) < 200)
                continue;
            const int wx = shot.toWindowX(layer.rect.x + static_cast<float>(x) + 0.5f);
            const int wy = shot.toWindowY(layer.rect.y + static_cast<float>(y) + 0.5f);
            if (wx < 0 || wy < 0 || wx >= shot.width || wy >= shot.height)
                continue;
            ++compared;
            same += channelGap(shot.pixel(wx, wy), p & 0xFFFFFF) <= tolerance ? 1 : 0;
        }
    return compared == 0 ? 0.0 : static_cast<double>(same) / compared;
}

std::vector<std::string> logWarnings(const std::string& log)
{
    // Entries are div elements whose text may run over several lines; the head's style sheet names the
    // classes too, so only what follows "<body>" counts.
    std::vector<std::string> found;
    const std::string open = "<div class=\"";
    size_t at = log.find("<body>");
    while (at != std::string::npos && (at = log.find(open, at)) != std::string::npos)
    {
        const size_t classEnd = log.find('"', at + open.size());
        const size_t textStart = log.find('>', at);
        const size_t end = log.find("</div>", at);
        if (classEnd == std::string::npos || textStart == std::string::npos || end == std::string::npos)
            break;
        const std::string kind = log.substr(at + open.size(), classEnd - at - open.size());
        const std::string text = log.substr(textStart + 1, end - textStart - 1);
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        bool problem = kind == "block" || kind == "error";
        for (const char* word : {"warning", "error", "fail", "cannot", "not found", "missing", "invalid"})
            problem = problem || lower.find(word) != std::string::npos;
        if (problem)
            found.push_back(text);
        at = end;
    }
    return found;
}

PlayerDriver::Options PlayerDriver::Options::onDemoData(fs::path folder, fs::path shotFolder, int width,
                                                        int height, std::string windowManager)
{
    Options options;
    options.dataRoot = demoDataRoot();
    options.folder = std::move(folder);
    options.shotFolder = std::move(shotFolder);
    options.screenWidth = width;
    options.screenHeight = height;
    options.windowManager = std::move(windowManager);
    return options;
}

PlayerDriver::PlayerDriver(Options options) : mOptions(std::move(options))
{
    std::error_code ignored;
    fs::create_directories(mOptions.folder / "xdg", ignored);
}

PlayerDriver::~PlayerDriver()
{
    stop();
}

std::string PlayerDriver::startDisplay()
{
    const std::string screen =
        std::to_string(mOptions.screenWidth) + "x" + std::to_string(mOptions.screenHeight) + "x24";
    int server = -1;
    mDisplayName = xtest::StartXvfb(screen, server);
    mServer = server;
    if (mDisplayName.empty())
        return "Xvfb did not start";
    xtest::WaitUntil([&] { return (mDisplay = XOpenDisplay(mDisplayName.c_str())) != nullptr; }, 10s);
    if (mDisplay == nullptr)
        return "cannot open " + mDisplayName;
    XSetErrorHandler(ignoreError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(mDisplay, &event, &error, &major, &minor))
        return "the display has no XTest extension";
    if (!XDamageQueryExtension(mDisplay, &mDamageEvent, &error))
        return "the display has no Damage extension";
    return "";
}

std::string PlayerDriver::start(std::chrono::milliseconds timeout)
{
    if (const std::string why = launch(); !why.empty())
        return why;
    if (!xtest::WaitUntil([&] { return findWindow() || !running(); }, timeout) || !running())
        return "the game's window did not show:\n" + output();
    return "";
}

std::string PlayerDriver::launch()
{
    // Servers of other tests come and go beside ours: a number that was free when ours chose it may be lost
    // in a race, so a server that cannot be reached is replaced by another.
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        why = startDisplay();
        if (why.empty())
            break;
        stop();
    }
    if (!why.empty())
        return why;
    if (!mOptions.windowManager.empty())
    {
        why = startWindowManager();
        if (!why.empty())
            return why;
    }
    const std::string out = (mOptions.folder / "game-output.txt").string();
    const std::string xdg = (mOptions.folder / "xdg").string();
    mGame = fork();
    if (mGame == 0)
    {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", mDisplayName.c_str(), 1);
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An ignored signal stays ignored across exec; a handled one would not.
        for (const int signal : mOptions.ignoredSignals)
            std::signal(signal, SIG_IGN);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0)
        {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        const std::string data = mOptions.dataRoot.string();
        execl(CORVANTIS_EXE, CORVANTIS_EXE, "--data_path", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (mGame < 0)
        return "cannot start the game";
    return "";
}

std::string PlayerDriver::startWindowManager()
{
    mManager = fork();
    if (mManager == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", mDisplayName.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp(mOptions.windowManager.c_str(), mOptions.windowManager.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (mManager < 0)
        return "cannot start " + mOptions.windowManager;
    // A manager announces itself on the root window; a game mapped before that would be placed by nobody.
    const Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    const bool up = xtest::WaitUntil(
        [&]
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* value = nullptr;
            const bool has =
                XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), check, 0, 1, False, AnyPropertyType,
                                   &type, &format, &count, &after, &value) == Success &&
                value != nullptr && count > 0;
            if (value != nullptr)
                XFree(value);
            return has || waitpid(mManager, nullptr, WNOHANG) != 0;
        },
        30s);
    if (!up || waitpid(mManager, nullptr, WNOHANG) != 0)
        return mOptions.windowManager + " did not start (is it installed?)";
    // The announcement comes early in a manager's start-up, and openbox drops a window mapped before its
    // event loop runs: that window is never shown (and the game's would wait for it for ever). Map a probe
    // window, again each second until the manager shows it, so the game's window is not the first thing it
    // meets.
    const Window probe = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 16, 16, 0, 0, 0);
    const auto shown = [&]
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(mDisplay, probe, &attributes) != 0 && attributes.map_state == IsViewable;
    };
    bool managing = false;
    for (int attempt = 0; attempt < 30 && !managing && waitpid(mManager, nullptr, WNOHANG) == 0; ++attempt)
    {
        XUnmapWindow(mDisplay, probe);
        XMapWindow(mDisplay, probe);
        XFlush(mDisplay);
        managing = xtest::WaitUntil(shown, 1s);
    }
    XDestroyWindow(mDisplay, probe);
    XSync(mDisplay, False);
    if (!managing || waitpid(mManager, nullptr, WNOHANG) != 0)
        return mOptions.windowManager + " did not show a window";
    return "";
}

bool PlayerDriver::findWindow()
{
    if (mDisplay == nullptr)
        return false;
    const Window found = xtest::FindWindowTitled(mDisplay, kTitle);
    XWindowAttributes attributes;
    if (found == 0 || XGetWindowAttributes(mDisplay, found, &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return false;
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(mDisplay, found, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
    mWindow = found;
    mWindowX = x;
    mWindowY = y;
    mWindowWidth = attributes.width;
    mWindowHeight = attributes.height;
    mFit = fitFor(mWindowWidth, mWindowHeight);
    return true;
}

bool PlayerDriver::windowShown(const std::string& title)
{
    if (mDisplay == nullptr)
        return false;
    const Window found = xtest::FindWindowTitled(mDisplay, title);
    XWindowAttributes attributes;
    return found != 0 && XGetWindowAttributes(mDisplay, found, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void PlayerDriver::sync()
{
    XSync(mDisplay, False);
    // The game reads one window message per tick: a short gap keeps each event in a frame of its own, as
    // a hand on a mouse does.
    std::this_thread::sleep_for(40ms);
}

void PlayerDriver::queueMotion(float x, float y)
{
    findWindow();
    const math::Point2 p = framework::LogicalToWindow(mFit, math::Point2(x, y));
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), mWindowX + static_cast<int>(p.x),
                         mWindowY + static_cast<int>(p.y), CurrentTime);
}

void PlayerDriver::moveTo(float x, float y)
{
    if (mDisplay == nullptr)
        return;
    queueMotion(x, y);
    sync();
}

void PlayerDriver::press(float x, float y)
{
    moveTo(x, y);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    sync();
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    sync();
    ++mPresses;
    markQuiet();
}

void PlayerDriver::click(float x, float y)
{
    if (mDisplay == nullptr)
        return;
    (void)settle();
    press(x, y);
}

bool PlayerDriver::click(float x, float y, const Aim& aim, std::chrono::milliseconds timeout)
{
    if (mDisplay == nullptr)
        return false;
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The pointer goes first, as a hand's does: the button under it shows its hover before the sights look.
    if (!aim.openedBy)
        moveTo(x, y);
    // The frame when `on` was first seen in a row, and of the last press (kNone: not yet).
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t onSince = kNone;
    size_t clickedAt = kNone;
    Shot last;
    if (aim.openedBy)
    {
        // One batch: the game reads one event a frame, so the second press comes two frames after the
        // release that opened the screen.
        for (const math::Point2 at : {*aim.openedBy, math::Point2(x, y)})
        {
            queueMotion(at.x, at.y);
            XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
            XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
            ++mPresses;
        }
        sync();
        clickedAt = framesPresented();
    }
    while (std::chrono::steady_clock::now() < end)
    {
        last = grab();
        const size_t frame = framesPresented();
        if (last.empty())
        {
            // A game that ended after the click: the click that was to end it did.
            if (!running())
                return clickedAt != kNone && !aim.brings;
            std::this_thread::sleep_for(10ms);
            continue;
        }
        const bool on = aim.on(last);
        if (aim.brings ? aim.brings(last) : clickedAt != kNone && !on)
        {
            mQuietSince = frame;
            return true;
        }
        if (!on)
        {
            // Between screens, or not yet there: no click lands on what comes next unseen.
            onSince = kNone;
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (onSince == kNone)
            onSince = frame;
        const bool settled = countedSince(onSince) >= kSettleSeconds && frame - onSince > kSettleFrames;
        // The screen still shows a second of the game's time after the click: the click was spent.
        const bool unanswered = clickedAt == kNone || (countedSince(clickedAt) >= kAnswerSeconds &&
                                                       frame - clickedAt > kAnswerFrames);
        if (settled && unanswered)
        {
            press(x, y);
            clickedAt = framesPresented();
            continue;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (!last.empty())
        last.save((mOptions.shotFolder.empty() ? mOptions.folder : mOptions.shotFolder) /
                  (aim.what + ".png"));
    return false;
}

void PlayerDriver::heldClick(float x, float y, std::chrono::milliseconds hold)
{
    if (mDisplay == nullptr)
        return;
    (void)settle();
    moveTo(x, y);
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XSync(mDisplay, False);
    std::this_thread::sleep_for(hold);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    sync();
    ++mPresses;
    markQuiet();
}

void PlayerDriver::doubleClick(float x, float y, std::chrono::milliseconds gap)
{
    if (mDisplay == nullptr)
        return;
    (void)settle();
    moveTo(x, y);
    for (int i = 0; i < 4; ++i)
    {
        XTestFakeButtonEvent(mDisplay, 1, i % 2 == 0 ? True : False, CurrentTime);
        XSync(mDisplay, False);
        if (i < 3)
            std::this_thread::sleep_for(gap);
    }
    sync();
    mPresses += 2;
    markQuiet();
}

size_t PlayerDriver::framesPresented()
{
    pumpFrames();
    return mFrames.size();
}

void PlayerDriver::pumpFrames()
{
    if (mDisplay == nullptr || mDamageEvent < 0)
        return;
    // The game's window may be another after a switch of the screen mode: it gets a report of its own.
    if (mWindow != mDamaged)
    {
        if (mDamage != 0)
            XDamageDestroy(mDisplay, mDamage);
        mDamage = 0;
        mDamaged = mWindow;
        if (mWindow != 0)
            mDamage = XDamageCreate(mDisplay, mWindow, XDamageReportRawRectangles);
        XSync(mDisplay, False);
    }
    while (XPending(mDisplay) > 0)
    {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type != mDamageEvent + XDamageNotify)
            continue;
        const auto* notify = reinterpret_cast<const XDamageNotifyEvent*>(&event);
        if (notify->drawable != mDamaged)
            continue;
        // The server's time of the damage, not the time the driver reads it: a driver slowed down by a loaded
        // machine still sees the frames' own pace.
        if (mFrames.empty() || notify->timestamp > mFrames.back() + kOneFrameMs)
            mFrames.push_back(notify->timestamp);
    }
}

double PlayerDriver::countedSince(size_t since)
{
    pumpFrames();
    double counted = 0.0;
    for (size_t i = since + 1; i < mFrames.size(); ++i)
        counted += std::min(static_cast<double>(mFrames[i] - mFrames[i - 1]) / 1000.0, kFrameCountsAtMost);
    return counted;
}

bool PlayerDriver::waitCounted(size_t since, double seconds, size_t intervals,
                               std::chrono::steady_clock::time_point end)
{
    auto looked = std::chrono::steady_clock::now();
    while (countedSince(since) < seconds || mFrames.size() <= since + intervals)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end || !running())
            return false;
        // A switch of the screen mode may have put the game in another window, whose frames are the ones
        // to count.
        if (now - looked > 100ms)
        {
            findWindow();
            looked = now;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

bool PlayerDriver::settle(std::chrono::milliseconds timeout)
{
    if (mDisplay == nullptr)
        return false;
    return waitCounted(mQuietSince, kSettleSeconds, kSettleFrames,
                       std::chrono::steady_clock::now() + timeout);
}

bool PlayerDriver::playFor(std::chrono::milliseconds gameTime, std::chrono::milliseconds timeout)
{
    const double seconds = static_cast<double>(gameTime.count()) / 1000.0;
    return waitCounted(framesPresented(), seconds, static_cast<size_t>(seconds / kFrameCountsAtMost),
                       std::chrono::steady_clock::now() + timeout);
}

void PlayerDriver::key(const std::string& keysym, bool alt)
{
    if (mDisplay == nullptr)
        return;
    (void)settle();
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = XKeysymToKeycode(mDisplay, sym);
    if (code == 0)
    {
        ADD_FAILURE() << "no key for " << keysym;
        return;
    }
    // A capital letter is its key's second symbol: typed with Shift held.
    KeySym lower = 0, upper = 0;
    XConvertCase(sym, &lower, &upper);
    std::vector<KeyCode> held;
    if (alt)
        held.push_back(XKeysymToKeycode(mDisplay, XK_Alt_L));
    if (sym == upper && lower != upper)
        held.push_back(XKeysymToKeycode(mDisplay, XK_Shift_L));
    for (KeyCode k : held)
        XTestFakeKeyEvent(mDisplay, k, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    sync();
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    for (KeyCode k : held)
        XTestFakeKeyEvent(mDisplay, k, False, CurrentTime);
    sync();
}

void PlayerDriver::type(const std::string& text)
{
    for (char c : text)
        key(std::string(1, c));
}

Shot PlayerDriver::grab()
{
    Shot shot;
    if (mDisplay == nullptr || !findWindow())
        return shot;
    // The screen's pixels where the window lies: what a player sees there, whatever covers the window.
    const int x = std::max(0, mWindowX);
    const int y = std::max(0, mWindowY);
    const int w = std::min(mWindowWidth, DisplayWidth(mDisplay, DefaultScreen(mDisplay)) - x);
    const int h = std::min(mWindowHeight, DisplayHeight(mDisplay, DefaultScreen(mDisplay)) - y);
    if (w <= 0 || h <= 0)
        return shot;
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr)
        return shot;
    shot.width = w;
    shot.height = h;
    shot.fit = mFit;
    shot.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Rows copied whole where the server's pixels are what the shot keeps (32-bit, low byte first): a grab
    // then costs a few milliseconds, which a loaded machine stretches least.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF;
    for (int row = 0; row < h; ++row)
    {
        uint32_t* out = shot.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(w);
        if (direct)
        {
            std::memcpy(out,
                        image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line),
                        static_cast<size_t>(w) * 4u);
            for (int col = 0; col < w; ++col)
                out[col] &= 0xFFFFFFu;
        }
        else
            for (int col = 0; col < w; ++col)
                out[col] = static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu;
    }
    XDestroyImage(image);
    return shot;
}

std::vector<uint32_t> PlayerDriver::probeMiddle()
{
    std::vector<uint32_t> pixels;
    constexpr int kSide = 32;
    if (mDisplay == nullptr || mWindowWidth < kSide || mWindowHeight < kSide)
        return pixels;
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), mWindowX + (mWindowWidth - kSide) / 2,
                              mWindowY + (mWindowHeight - kSide) / 2, kSide, kSide, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

bool PlayerDriver::waitForShotHeld(const std::string& what, const std::function<bool(const Shot&)>& condition,
                                   std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    const auto before = [&](std::chrono::steady_clock::time_point when)
    { return std::chrono::steady_clock::now() < std::min(when, end); };
    // Free while the middle is dark, so a start is not slowed down: the game shows nothing yet.
    const auto lit = [](const std::vector<uint32_t>& pixels)
    { return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return brightness(p) > 48; }); };
    if (mGame <= 0 || !xtest::WaitUntil([&] { return findWindow(); }, timeout))
        return false;
    while (before(end) && !lit(probeMiddle()))
        std::this_thread::sleep_for(10ms);
    Shot last;
    bool met = false;
    while (!met && before(end))
    {
        kill(mGame, SIGSTOP);
        last = grab();
        met = !last.empty() && condition(last);
        const std::vector<uint32_t> held = met ? std::vector<uint32_t>() : probeMiddle();
        kill(mGame, SIGCONT);
        // Until the next frame shows.
        const auto next = std::chrono::steady_clock::now() + 1s;
        while (!met && before(next) && probeMiddle() == held)
            std::this_thread::sleep_for(5ms);
    }
    if (met)
        markQuiet();
    if (!met && !last.empty())
        last.save((mOptions.shotFolder.empty() ? mOptions.folder : mOptions.shotFolder) / (what + ".png"));
    return met;
}

bool PlayerDriver::waitForShot(const std::string& what, const std::function<bool(const Shot&)>& condition,
                               std::chrono::milliseconds timeout)
{
    Shot last;
    const bool met = xtest::WaitUntil(
        [&]
        {
            last = grab();
            return !last.empty() && condition(last);
        },
        timeout);
    if (met)
        markQuiet();
    if (!met && !last.empty())
        last.save((mOptions.shotFolder.empty() ? mOptions.folder : mOptions.shotFolder) / (what + ".png"));
    return met;
}

LayoutLayer PlayerDriver::layer(const std::string& folder, const std::string& name) const
{
    const std::optional<LayoutLayer> found = findLayoutLayer(mOptions.dataRoot, folder, name);
    if (!found)
    {
        ADD_FAILURE() << "the data has no layer " << name << " in " << folder;
        return LayoutLayer{};
    }
    return *found;
}

bool PlayerDriver::shows(const Shot& shot, const std::string& folder, const std::string& name,
                         double minimum) const
{
    return layerMatch(shot, layer(folder, name)) >= minimum;
}

Sight PlayerDriver::sees(const std::string& folder, const std::string& name, double minimum) const
{
    return [wanted = layer(folder, name), minimum](const Shot& shot)
    { return layerMatch(shot, wanted) >= minimum; };
}

const std::vector<PlayerDriver::SplashPicture>& PlayerDriver::splashPictures() const
{
    if (mSplashes)
        return *mSplashes;
    // "name;first.png,second.jpg": the pictures in the order they show. Each is read by the game's own image
    // loader, so the driver knows every picture the game can show, whatever its format.
    mSplashes.emplace();
    std::istringstream list(readAll(mOptions.dataRoot / "logo" / "logo.ini"));
    for (std::string line; std::getline(list, line);)
    {
        std::istringstream names(line.substr(line.find(';') + 1));
        for (std::string name; std::getline(names, name, ',');)
        {
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.pop_back();
            SplashPicture picture;
            picture.name = name;
            if (decodeImage(mOptions.dataRoot / "logo" / name, picture.width, picture.height, picture.pixels))
                mSplashes->push_back(std::move(picture));
        }
    }
    return *mSplashes;
}

std::string PlayerDriver::splashShown(const Shot& shot, double minimum) const
{
    // Each picture is drawn at its size, centred on the logical screen. Most of a splash picture is its dark
    // ground, which a dark screen matches as well: its drawing (what differs from the ground at its corner)
    // must match on its own too. Where two pictures match, the closer one is the one shown.
    std::string best;
    double bestMatch = minimum;
    for (const SplashPicture& picture : splashPictures())
    {
        const float left = 512.0f - static_cast<float>(picture.width / 2);
        const float top = 384.0f - static_cast<float>(picture.height / 2);
        const uint32_t ground = picture.pixels[0] & 0xFFFFFFu;
        int all = 0, allSame = 0, drawn = 0, drawnSame = 0;
        for (int y = 0; y < picture.height; y += 2)
            for (int x = 0; x < picture.width; x += 2)
            {
                const uint32_t p =
                    picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                                   static_cast<size_t>(x)] &
                    0xFFFFFFu;
                const int wx = shot.toWindowX(left + static_cast<float>(x) + 0.5f);
                const int wy = shot.toWindowY(top + static_cast<float>(y) + 0.5f);
                if (wx < 0 || wy < 0 || wx >= shot.width || wy >= shot.height)
                    continue;
                const bool same = channelGap(shot.pixel(wx, wy), p) <= 40;
                ++all;
                allSame += same ? 1 : 0;
                if (channelGap(p, ground) > 40)
                {
                    ++drawn;
                    drawnSame += same ? 1 : 0;
                }
            }
        if (drawn == 0)
            continue;
        const double match =
            std::min(static_cast<double>(allSame) / all, static_cast<double>(drawnSame) / drawn);
        if (match >= bestMatch)
        {
            best = picture.name;
            bestMatch = match;
        }
    }
    return best;
}

bool PlayerDriver::waitForLayer(const std::string& folder, const std::string& name, double minimum,
                                std::chrono::milliseconds timeout)
{
    const LayoutLayer wanted = layer(folder, name);
    std::string file = folder + "-" + name;
    std::replace(file.begin(), file.end(), '/', '_');
    return waitForShot(
        file, [&](const Shot& shot) { return layerMatch(shot, wanted) >= minimum; }, timeout);
}

bool PlayerDriver::running()
{
    if (mGame <= 0)
        return false;
    // Asked without reaping the game: its exit code stays for waitExit.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(mGame), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

int PlayerDriver::waitExit(std::chrono::milliseconds timeout)
{
    if (mGame <= 0)
        return -1;
    int status = 0;
    const bool exited = xtest::WaitUntil([&] { return waitpid(mGame, &status, WNOHANG) == mGame; }, timeout);
    if (!exited)
        return -1;
    mGame = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PlayerDriver::quit(std::chrono::milliseconds timeout)
{
    if (mGame <= 0)
        return -1;
    sendSignal(SIGTERM);
    return waitExit(timeout);
}

void PlayerDriver::sendSignal(int signal)
{
    if (mGame > 0)
        kill(mGame, signal);
}

std::string PlayerDriver::log() const
{
    return readAll(userFolder() / "log.html");
}

std::string PlayerDriver::profiles() const
{
    return readAll(userFolder() / "profiles.xml");
}

std::string PlayerDriver::output() const
{
    return readAll(mOptions.folder / "game-output.txt");
}

void PlayerDriver::stop()
{
    if (mDisplay != nullptr)
    {
        XCloseDisplay(mDisplay);
        mDisplay = nullptr;
    }
    // Last started first: the game, the window manager, then the server.
    for (pid_t* pid : {&mGame, &mManager, &mServer})
    {
        if (*pid <= 0)
            continue;
        if (pid == &mGame)
            kill(-*pid, SIGKILL);
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
    }
}

} // namespace tdtest
