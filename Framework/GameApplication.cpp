/*
 * Starts, runs and ends the game application. InitSteps goes in a fixed order: command line and
 * data root, user-data folder, single-instance lock, log file, game pre-init, input, window,
 * renderer, render target, frame manager, and then either the pack screen or "data/game.xml" plus
 * InitGame; Init turns some failures into exit code 1. Each tick UpdateFrame runs the sound
 * system, input, the game and the frames, then draws the frames straight to the screen or into a
 * render target scaled onto it, with black bars on top. Input events are forwarded to the frame
 * manager, and touches map onto the left mouse button. The destructor takes things down in
 * reverse, renderer users before the renderer.
 */
#include "Framework/GameApplication.h"

#include "Core/App/ExitReason.h"
#include "Core/App/InstanceLock.h"
#include "Core/App/Shell.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/Paths.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileLimits.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/ReadFile.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Input/Input.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Color.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/CommandLine.h"
#include "Framework/GameWindow.h"
#include "Framework/PackScreen.h"

#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace framework
{

namespace
{

// The one live application: set by the constructor, cleared by the destructor only while it still
// points to that object.
GameApplication* gGameApplication = nullptr;

// Held until the process ends: the profiles are saved and the log closed after the application is
// gone, and a new start must not read or truncate them before that.
app::InstanceLock& ProcessInstanceLock()
{
    // Allocated on first use and never deleted, so no static destructor releases the lock before
    // the process ends.
    static app::InstanceLock* lock = new app::InstanceLock;
    return *lock;
}

void LogLine(const wchar_t* text)
{
    // Writes the text as given; callers end their lines with "\n".
    base::LogMessage(*base::MainLog::Instance(), text);
}

} // namespace

GameApplication* GetGameApplication()
{
    return gGameApplication;
}

GameApplication::GameApplication()
{
    gGameApplication = this;
    AddDependency(this, resource::ResourceManager::Instance());
}

GameApplication::~GameApplication()
{
    // Runs before any member is deleted, so whatever it processes still finds the renderer, input
    // and frames.
    Flush();
    // Neither may reach the renderer or this object once they are gone.
    if (gui::GetImageLayerFactory() == &mImageLayers)
        gui::SetImageLayerFactory(nullptr);
    // Exists is checked first so a manager that was never made is not reached; the renderer is
    // cleared only if it is still this application's.
    if (base::Singletone<widget::DialogEffectsManager>::Exists() &&
        widget::DialogEffectsManager::Instance()->GetRender() == mRender)
        widget::DialogEffectsManager::Instance()->SetRender(nullptr);
    // The render target and input go first; frames, renderer and window follow.
    delete mRenderTarget;
    mRenderTarget = nullptr;
    delete mInput;
    mInput = nullptr;
    if (mFrameManager != nullptr)
    {
        // Frames the game did not take down itself (the current screen) have no other owner; neither
        // has a current screen that never made it into the list (failed Init, no update since).
        bool listed = false;
        // Looked up before Clear, which empties the list.
        for (const widget::FrameEntry& entry : mFrameManager->GetFrames())
            listed = listed || entry.frame == mCurrentScreen;
        (void)mFrameManager->Clear(true, false);
        if (!listed)
            delete mCurrentScreen;
        mCurrentScreen = nullptr;
        delete mFrameManager;
        mFrameManager = nullptr;
    }
    // The renderer goes after the frames and the render target that draw through it, and the
    // window after the renderer that was set up on it.
    delete mRender;
    mRender = nullptr;
    delete mWindow;
    mWindow = nullptr;
    delete mGameConfig;
    mGameConfig = nullptr;

    // A link left in the data ("play.url") opens after the window is gone; not for a process that
    // only handed over to the running game.
    if (!mAlreadyRunning && base::Singletone<file::FileManager>::Exists() &&
        file::FileManager::Instance()->Exists(L"play.url"))
    {
        // Looked for next to the executable first, then in the current directory; the error_code
        // overloads do not throw.
        std::wstring path = mExeFolder + L"play.url";
        std::error_code error;
        if (!std::filesystem::exists(base::ToNativePath(path), error))
            path = std::filesystem::current_path(error).wstring() + L"/play.url";
        (void)app::OpenWithShell(path);
    }
    if (gGameApplication == this)
        gGameApplication = nullptr;
}

VNResultEnum GameApplication::PreInit()
{
    return app::Application::PreInit();
}

VNResultEnum GameApplication::Init()
{
    // Example: a renderer that cannot start fails before the window is added, so the exit code is
    // 1; a bad dialog-effects table fails after it, so no exit code is set unless the data were
    // refused.
    const VNResultEnum result = InitSteps();
    // Stopping before the window exists, or refusing the game's data, is a failed start, not a normal end.
    if (result != VN_OK && (!mWindowAdded || mDataRefused) && !mAlreadyRunning)
    {
        // Set only here and nowhere else in the start, so a start that handed over to a running
        // game ends with the default code.
        mExitCode = 1;
        // What failed has said so; this names the way out when nothing more telling was noted.
        app::NoteExitReason(L"its start failed");
        // A window already up would only ever stay black: it closes with the refusal.
        if (mWindowAdded)
            Finish();
    }
    return result;
}

VNResultEnum GameApplication::InitSteps()
{
    // Data root.
    const CommandLine line = ParseCommandLine(mArgs);
    // The log does not exist yet, so the message goes to stderr.
    if (line.mode == CommandLine::Mode::Invalid)
    {
        std::fprintf(stderr, "%s needs exactly one value: corvantis [--data_path DIR | --pack X]\n",
                     base::ToNarrow(line.option, base::kEncodingUtf8).c_str());
        return VN_FAIL;
    }
    // Both the default and "--pack" use the executable's folder; with "--pack" the value is the
    // pack's argument.
    const std::wstring root = line.mode == CommandLine::Mode::DataPath ? line.value : mExeFolder;
    mDataRoot = root;
    // A failing root is only recorded: the refusal texts use it, and showing the folder then falls
    // back to the path as given.
    mDataRootFound = file::FileManager::Instance()->SetRootPath(root) == VN_OK;
    mPackMode = line.mode == CommandLine::Mode::Pack;

    // User-data folder.
    const std::wstring userData = mAppDataFolder + mMakerName + L"/" + mProductName + L"/";
    (void)file::UserDataFileContainer::Instance()->SetPath(userData);

    // One game per user: checked before anything is written into the folder, so a second start
    // leaves the running game's log and profiles alone.
    const app::InstanceLock::Result lock = ProcessInstanceLock().Acquire(userData);
    // The second start returns VN_OK so Init sets no exit code, and it skips saving profiles at
    // exit.
    if (lock == app::InstanceLock::Result::OtherRunning)
    {
        mAlreadyRunning = true;
        file::Profiles::mNoSaveAtExit = true;
        LogLine(L"Another instance is running: it was asked to show its window\n");
        app::NoteExitReason(L"another copy of the game is running");
        Finish();
        return VN_OK;
    }

    // Log file.
    (void)InitLogFile(userData);
    // Without a lock the game still starts, with no single-instance check.
    if (lock == app::InstanceLock::Result::Unavailable)
        LogLine(L"Single-instance lock unavailable in the user-data folder\n");

    (void)app::Application::InitHook();
    // A hook for derived games; here it returns VN_OK.
    if (const VNResultEnum r = PreInitGame(); r != VN_OK)
        return r;

    // The widest logical area, centred on the base width: base 1024, max 1366 gives x -171 and
    // width 1366.
    mViewport = math::Rect((static_cast<float>(mBaseWidth) - static_cast<float>(mMaxWidth)) * 0.5f, 0.0f,
                           static_cast<float>(mMaxWidth), static_cast<float>(mBaseHeight));
    mInput = new input::Input(this, this);
    mWindow = new GameWindow(this, mInput, false, false, true);
    app::EnumMonitors(mMonitors);

    ScreenSetup setup;
    // Made before ComputeViewport, which asks it for the orthographic projections.
    mRender = new render::RenderGL;
    if (const VNResultEnum r = ComputeViewport(mWindowed, setup); r != VN_OK)
    {
        LogLine(L"No display to fit the screen to\n");
        return r;
    }
    if (const VNResultEnum r = mWindow->Create(
            setup.x, setup.y, setup.outerWidth, setup.outerHeight, static_cast<int32_t>(setup.mWidth),
            static_cast<int32_t>(setup.mHeight), setup.mWindowed, mCaption);
        r != VN_OK)
    {
        LogLine(L"The window cannot be created\n");
        return r;
    }
    // Only a RenderGL that reports what it offers instead marks the renderer as unsupported and
    // ends the run; any other failure only logs.
    if (const VNResultEnum r = mRender->InitRender(mWindow, setup); r != VN_OK)
    {
        LogLine(L"The renderer cannot be initialised on the window\n");
        if (const auto* gl = dynamic_cast<const render::RenderGL*>(mRender);
            gl != nullptr && !gl->GetOfferedInstead().empty())
        {
            // The player learns at exit, in a message box, what is missing.
            mRendererUnsupported = true;
            app::NoteExitReason(L"this system offers no OpenGL 4.5");
            mRendererUnsupportedText =
                L"The game needs OpenGL 4.5 to draw, but this system offers " + gl->GetOfferedInstead() +
                L".\n\nInstall or update the graphics driver, then start the game again.";
            Finish();
        }
        return r;
    }
    // The window may end up in another mode than was asked.
    mWindowed = mWindow->IsWindowed();
    if (const VNResultEnum r = CreateRenderTarget(setup); r != VN_OK)
        return r;
    mSetup = setup;
    // Set only once the renderer works; the destructor unsets it only while it still points here.
    gui::SetImageLayerFactory(&mImageLayers);

    // Added last, after every step that can fail before it; mWindowAdded marks that point for
    // Init.
    AddChild(mWindow);
    mWindowAdded = true;
    mFrameManager = new widget::FrameManager;

    // Pack mode reads no game config and runs no InitGame.
    if (line.mode == CommandLine::Mode::Pack)
        return SetScreen(new gui::PackScreen(line.value));

    if (const VNResultEnum r = LoadGameConfig(); r != VN_OK)
        return r;
    return InitGame();
}

VNResultEnum GameApplication::LoadGameConfig()
{
    bool tooLarge = false;
    // tooLarge reports a file over the limit; its text is not used then.
    const std::string text =
        base::ReadTextFileAtMost(L"data/game.xml", filelimits::kGameConfigBytes, &tooLarge);
    // A new, empty document each time, replacing any earlier one.
    delete mGameConfig;
    mGameConfig = new tinyxml2::XMLDocument;
    // Refused unread, as a damaged file is: the engine's defaults apply.
    if (tooLarge)
    {
        base::LogMessage(
            *base::MainLog::Instance(),
            L"\"data/game.xml\" is %s: the defaults are used, no dialog effects (dialogs show and "
            L"hide at once)\n") %
            filelimits::LargerThan(filelimits::kGameConfigBytes, L"a game description");
        // Config problems never fail the start: only a table that Load rejects does.
        return VN_OK;
    }
    // A missing or malformed file leaves an empty document: the engine's defaults apply.
    if (mGameConfig->Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        mGameConfig->Clear();
    // An empty document has no root element, so parse failures land here too.
    const tinyxml2::XMLElement* root = mGameConfig->RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "Game") != 0)
    {
        // A missing file is silent; only one that exists is called damaged.
        if (file::FileManager::Instance()->Exists(L"data/game.xml"))
            LogLine(L"\"data/game.xml\" is damaged (no <Game> document): the defaults are used, no dialog "
                    L"effects (dialogs show and hide at once)\n");
        return VN_OK;
    }
    const tinyxml2::XMLElement* effects = root->FirstChildElement("DialogEffects");
    if (effects == nullptr)
        return VN_OK;
    // The effects' animations (and their mesh libraries) load through the application's renderer.
    widget::DialogEffectsManager* manager = widget::DialogEffectsManager::Instance();
    // Set before Load, because "preload" entries load their animations while the table is read.
    manager->SetRender(mRender);
    // Entries read before the bad one stay loaded, yet the start fails.
    if (const VNResultEnum r = manager->Load(effects, L"data/game.xml"); r != VN_OK)
    {
        LogLine(L"The dialog effects of \"data/game.xml\" cannot be loaded\n");
        return r;
    }
    return VN_OK;
}

VNResultEnum GameApplication::PreInitGame()
{
    return VN_OK;
}

namespace
{
// The data root as the player knows it: the folder as given, or the full path once it was entered.
std::wstring DataRootShown(const std::wstring& given, bool entered)
{
    // Given as it was typed until the root was found; after that the current directory is shown.
    if (!entered)
        return given;
    std::error_code error;
    // With an error the error_code overload returns an empty path instead of throwing.
    return std::filesystem::current_path(error).wstring();
}

constexpr const wchar_t* kDataPathHint = L"for example:\ncorvantis --data_path /path/to/demo";
} // namespace

VNResultEnum GameApplication::RefuseDataRoot(const std::wstring& missing)
{
    // Log line and message box name the same folder.
    const std::wstring folder = DataRootShown(mDataRoot, mDataRootFound);
    base::LogMessage(*base::MainLog::Instance(), L"No game data in the data folder '%s': %s\n") % folder %
        missing;
    const std::wstring text =
        L"The game's data were not found in the folder\n" + folder + L"\n(" + missing +
        L").\n\nStart the game with the folder that holds \"data/game.xml\" and \"td/\", " + kDataPathHint;
    app::NoteExitReason(L"its data folder holds no game data");
    // Makes Init set exit code 1 and close the window even though the window is already up.
    mDataRefused = true;
    // Titled by what went wrong, not by the caption: a window of the game's own may already bear that.
    ShowRefusal(L"Game data not found", text);
    return VN_FAIL;
}

VNResultEnum GameApplication::RefuseDamagedData(const std::wstring& file, const std::wstring& why)
{
    const std::wstring folder = DataRootShown(mDataRoot, mDataRootFound);
    // Example: folder "/games/demo" and file "td/a.bin" give "/games/demo/td/a.bin"; a folder
    // ending in '/' gets no second slash, and an empty folder gives the file alone.
    const std::wstring path = folder + (folder.empty() || folder.back() == L'/' ? L"" : L"/") + file;
    base::LogMessage(*base::MainLog::Instance(), L"Damaged game data in the data folder '%s': '%s' cannot be "
                                                 L"read (%s)\n") %
        folder % file % why;
    const std::wstring text = L"The game's data file\n" + path + L"\ncannot be read (" + why +
                              L").\n\nStart the game with a folder that holds the game's data whole, " +
                              kDataPathHint;
    app::NoteExitReason(L"its data file '" + file + L"' cannot be read");
    mDataRefused = true;
    ShowRefusal(L"Game data damaged", text);
    // VN_FAIL lets the caller return straight out of the start.
    return VN_FAIL;
}

void GameApplication::ShowRefusal(const std::wstring& title, const std::wstring& text)
{
    (void)app::ShowErrorMessage(title, text);
}

VNResultEnum GameApplication::DrawBorders(render::Graphics* graphics)
{
    // The bars are always opaque black, whatever colour was set before.
    graphics->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Each bar is submitted at the end of its statement.
    graphics->FillRect(mBar1);
    graphics->FillRect(mBar2);
    return VN_OK;
}

VNResultEnum GameApplication::UpdateFrame(float dt)
{
    // Track switches of play lists and fades are due on the main thread every tick, also while the
    // frame itself is skipped (minimised window).
    if (base::Singletone<SoundSystem>::Exists())
        SoundSystem::Instance()->Update();
    // A lost device, a minimised window or an inactive full-screen window skips the frame.
    if (mRender != nullptr && !mRender->CheckDevice())
        return VN_OK;
    // The world still updates with no renderer; only the drawing is skipped.
    if (const VNResultEnum r = UpdateWorld(dt); r != VN_OK)
        return r;
    if (mRender == nullptr)
    {
        // Nothing presents, so nothing paces the loop: keep it from spinning a core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return VN_OK;
    }
    // Reached only with a working renderer.
    return DrawFrame();
}

VNResultEnum GameApplication::UpdateWorld(float dt)
{
    // Input comes first so the game and the frames see this tick's input; Flush comes last, after
    // all of them.
    if (mInput != nullptr)
    {
        if (const VNResultEnum r = mInput->Update(); r != VN_OK)
            return r;
    }
    if (const VNResultEnum r = UpdateGame(dt); r != VN_OK)
        return r;
    if (mFrameManager != nullptr)
    {
        if (const VNResultEnum r = mFrameManager->Update(dt); r != VN_OK)
            return r;
    }
    Flush();
    return VN_OK;
}

VNResultEnum GameApplication::DrawFrame()
{
    // Order: begin, clear, frames, bars on top of them, end, present, playback; the first failure
    // stops the frame.
    if (const VNResultEnum r = mRender->BeginFrame(); r != VN_OK)
        return r;
    // The screen is cleared to black even when a render target covers it.
    render::Graphics screen(mRender);
    const render::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    if (const VNResultEnum r = screen.Clear(1, black, 1.0f, 0); r != VN_OK)
        return r;
    if (const VNResultEnum r = DrawFrames(&screen); r != VN_OK)
        return r;
    if (mBarsVisible)
    {
        if (const VNResultEnum r = DrawBorders(&screen); r != VN_OK)
            return r;
    }
    if (const VNResultEnum r = mRender->EndFrame(); r != VN_OK)
        return r;
    if (const VNResultEnum r = mRender->Present(); r != VN_OK)
        return r;
    return mRender->Playback();
}

VNResultEnum GameApplication::DrawFrames(render::Graphics* screen)
{
    // Without a render target the frames draw straight onto the screen.
    if (mRenderTarget == nullptr)
        return mFrameManager != nullptr ? mFrameManager->Draw(screen) : VN_OK;
    {
        // Scoped so drawing into the target is over before the target is drawn onto the screen.
        render::Graphics target(mRenderTarget);
        const render::Color black(0.0f, 0.0f, 0.0f, 1.0f);
        if (const VNResultEnum r = target.Clear(1, black, 1.0f, 0); r != VN_OK)
            return r;
        if (mFrameManager != nullptr)
        {
            if (const VNResultEnum r = mFrameManager->Draw(&target); r != VN_OK)
                return r;
        }
    }
    // The target, scaled, centred on the screen.
    const float w = static_cast<float>(mRenderTarget->GetWidth()) * mTargetDrawScaleX;
    const float h = static_cast<float>(mRenderTarget->GetHeight()) * mTargetDrawScaleY;
    screen->DrawImage(mRenderTarget,
                      render::DestRect(mScreenCentreX - w * 0.5f, mScreenCentreY - h * 0.5f, w, h));
    return VN_OK;
}

void GameApplication::OnActivate() {}

void GameApplication::OnDeactivate() {}

VNResultEnum GameApplication::ComputeViewport(bool windowed, ScreenSetup& setup)
{
    ScreenFit fit;
    const LogicalScreen screen{mBaseWidth, mBaseHeight, mMaxWidth};
    // The monitors, the logical size and the window frame decide the fit; on failure no member
    // changes.
    if (const VNResultEnum r =
            ComputeScreenFit(mMonitors, screen, windowed, app::GetWindowFrameExtents(), setup, fit);
        r != VN_OK)
        return r;
    // Without a renderer only the fit is taken, with no projection.
    if (mRender != nullptr)
    {
        // The renderer's orthographic projections turn the logical-to-pixel parts into clip space.
        math::Matrix4 ortho(true);
        if (setup.mUseRenderTarget)
        {
            if (const VNResultEnum r =
                    mRender->SetOrthoProjection(static_cast<float>(setup.mTargetWidth),
                                                static_cast<float>(setup.mTargetHeight), 0.0f, &ortho);
                r != VN_OK)
                return r;
            // With a render target only the target's projection gets the ortho; the screen
            // projection is left as the fit gave it.
            setup.mTargetProjection = setup.mTargetProjection.Multiply(ortho);
        }
        else
        {
            if (const VNResultEnum r = mRender->SetOrthoProjection(
                    static_cast<float>(setup.mWidth), static_cast<float>(setup.mHeight), 0.0f, &ortho);
                r != VN_OK)
                return r;
            setup.mProjection = setup.mProjection.Multiply(ortho);
        }
    }
    // The fit reaches the members only after every projection step has worked, so a failure keeps
    // the earlier input mapping and bars.
    mFit = fit;
    mInputScaleX = fit.inputScaleX;
    mInputScaleY = fit.inputScaleY;
    mInputOffsetX = fit.inputOffsetX;
    mInputOffsetY = fit.inputOffsetY;
    mVisibleRect = fit.visibleRect;
    mBarsVisible = fit.barsVisible;
    mBarsAtSides = fit.barsAtSides;
    mBar1 = fit.bar1;
    mBar2 = fit.bar2;
    mTargetDrawScaleX = fit.targetDrawScaleX;
    mTargetDrawScaleY = fit.targetDrawScaleY;
    mScreenCentreX = fit.screenCentreX;
    mScreenCentreY = fit.screenCentreY;
    return VN_OK;
}

VNResultEnum GameApplication::CreateRenderTarget(const ScreenSetup& setup)
{
    // Leaves mRenderTarget as it is, null in both callers.
    if (!setup.mUseRenderTarget || mRender == nullptr)
        return VN_OK;
    render::Image* image = nullptr;
    if (const VNResultEnum r =
            mRender->CreateRenderTarget(static_cast<int32_t>(setup.mTargetWidth),
                                        static_cast<int32_t>(setup.mTargetHeight), &image, false);
        r != VN_OK)
        return r;
    // The renderer's render target is taken as a RenderTarget to copy the setup onto it.
    mRenderTarget = static_cast<render::RenderTarget*>(image);
    mRenderTarget->mProjection = setup.mTargetProjection;
    mRenderTarget->mScaleX = setup.mTargetScaleX;
    mRenderTarget->mScaleY = setup.mTargetScaleY;
    mRenderTarget->mOffsetX = setup.mTargetOffsetX;
    mRenderTarget->mOffsetY = setup.mTargetOffsetY;
    return VN_OK;
}

bool GameApplication::IsDesktopTooSmall() const
{
    return framework::IsDesktopTooSmall(mMonitors, LogicalScreen{mBaseWidth, mBaseHeight, mMaxWidth},
                                        app::GetWindowFrameExtents());
}

VNResultEnum GameApplication::SwitchScreenMode()
{
    if (mWindow == nullptr)
        return VN_FAIL;
    // The setup is computed for the opposite mode.
    const bool wasWindowed = mWindow->IsWindowed();
    ScreenSetup setup;
    if (const VNResultEnum r = ComputeViewport(!wasWindowed, setup); r != VN_OK)
        return r;
    // A window that would not fit the desktop leaves the mode unchanged and counts as success.
    if (setup.mWindowDoesNotFit)
        return VN_OK;
    // Freed before the renderer prepares the switch; any failure below leaves it null, and
    // DrawFrames then draws straight to the screen.
    delete mRenderTarget;
    mRenderTarget = nullptr;
    LogLine(L"mRender->PrepareSwitchScreenMode()\n");
    if (mRender != nullptr)
    {
        if (const VNResultEnum r = mRender->PrepareSwitchScreenMode(); r != VN_OK)
            return r;
    }
    // Going full screen changes the window first and then the renderer; going windowed sets size
    // and renderer first and the window mode last.
    if (wasWindowed)
    {
        LogLine(L"SwitchWindowMode(false)\n");
        if (const VNResultEnum r = mWindow->SwitchWindowMode(setup.outerWidth, setup.outerHeight, false);
            r != VN_OK)
            return r;
        LogLine(L"mRender->SwitchScreenMode()\n");
        if (mRender != nullptr)
        {
            if (const VNResultEnum r = mRender->SwitchScreenMode(setup); r != VN_OK)
                return r;
        }
    }
    else
    {
        // A game started full screen opens its first window centred, where the fit placed it.
        if (!mWindow->HasWindowedPosition())
            mWindow->SetWindowedPosition(setup.x, setup.y);
        LogLine(L"mWindow->SetWindowedSize()\n");
        (void)mWindow->SetWindowedSize(setup.outerWidth, setup.outerHeight);
        LogLine(L"mRender->SwitchScreenMode()\n");
        if (mRender != nullptr)
        {
            if (const VNResultEnum r = mRender->SwitchScreenMode(setup); r != VN_OK)
                return r;
        }
        LogLine(L"SwitchWindowMode(true)\n");
        if (const VNResultEnum r = mWindow->SwitchWindowMode(setup.outerWidth, setup.outerHeight, true);
            r != VN_OK)
            return r;
    }
    // The target is rebuilt for the new setup's size.
    if (const VNResultEnum r = CreateRenderTarget(setup); r != VN_OK)
        return r;
    mSetup = setup;
    mWindowed = mWindow->IsWindowed();
    // Listeners hear only about a real change, not a switch that ended in the same mode.
    if (mWindowed != wasWindowed)
        NotifyScreenModeListeners(mWindowed);
    return VN_OK;
}

void GameApplication::NotifyScreenModeListeners(const bool& windowed)
{
    // A copy, so a listener may subscribe or unsubscribe while being told; each handle is copied
    // before the call so an unsubscribing listener stays alive until it returns.
    const ScreenModeRegistry::Slots owners = ScreenModeRegistry::Copy();
    for (const auto& entry : owners)
    {
        const void* owner = entry.first;
        // For each owner the two-argument listener is told before the one-argument one.
        if (CountedHandle<ScreenModeListener2> two = ScreenModeRegistry2::Slot({owner, 0}); two)
            two->Invoke(windowed, 0);
        if (CountedHandle<ScreenModeListener> one = ScreenModeRegistry::Slot(owner); one)
            one->Invoke(windowed);
    }
}

render::Image* GameApplication::LoadTexture(const std::wstring& name, file::ImageContainer* container)
{
    // Null both with no renderer and on a failed load, after deleting any partial image.
    if (mRender == nullptr)
        return nullptr;
    render::Image* image = nullptr;
    if (mRender->LoadTexture(name, container, &image, nullptr) != VN_OK)
    {
        delete image;
        return nullptr;
    }
    return image;
}

VNResultEnum GameApplication::CreateImageLayer(const std::wstring& name, file::ImageContainer* container,
                                               layer::ImageLayer** out, base::ImageInfo* info)
{
    // *out and *info stay untouched on every failure.
    if (mRender == nullptr || out == nullptr)
        return VN_FAIL;
    render::Image* image = nullptr;
    base::ImageInfo loaded;
    if (const VNResultEnum r = mRender->LoadTexture(name, container, &image, &loaded); r != VN_OK)
    {
        delete image;
        return r;
    }
    auto* made = new layer::ImageLayer(image, true);
    // Placed where the loaded image's rectangle begins, at depth 0.
    made->SetPosition(math::Point3(loaded.mRect[0], loaded.mRect[1], 0.0f));
    *out = made;
    if (info != nullptr)
        *info = loaded;
    return VN_OK;
}

VNResultEnum GameApplication::SetScreen(widget::BaseBoard* board)
{
    // Without a frame manager the board is not taken, and the caller keeps it.
    if (mFrameManager == nullptr || board == nullptr)
        return VN_FAIL;
    // Both changes happen at the frame manager's next update.
    if (mCurrentScreen != nullptr)
        (void)mFrameManager->RemoveFrame(mCurrentScreen, true, true);
    // Set before Init, so a board whose Init fails is still deleted by the destructor as a screen
    // that is not listed.
    mCurrentScreen = board;
    board->SetHitRect(mViewport);
    if (const VNResultEnum r = board->Init(); r != VN_OK)
        return r;
    return mFrameManager->AddFrame(board, false, true, true);
}

void GameApplication::ScreenToLogical(math::Point2& out, const math::Point2& window)
{
    // Example: scale 0.5 and offset -160 map window x 480 to 0.5 * 320 = 160.
    out = math::Point2(mInputScaleX * (mInputOffsetX + window.x), mInputScaleY * (mInputOffsetY + window.y));
}

void GameApplication::ApplyOrientation(math::Point2& out, const math::Point2& in, int orientation)
{
    // Without a window both sizes are 0.
    const float width = mWindow != nullptr ? static_cast<float>(mWindow->GetWidth()) : 0.0f;
    const float height = mWindow != nullptr ? static_cast<float>(mWindow->GetHeight()) : 0.0f;
    // Example: a window 800 wide, point (100, 50), orientation 1 gives (750, 100); any other value
    // than 1 or 3 leaves the point as it is.
    if (orientation == 1)
        out = math::Point2(width - in.y, in.x);
    else if (orientation == 3)
        out = math::Point2(in.y, height - in.x);
    else
        out = in;
}

// Mouse events go to the frame manager, keys and characters to its active frame's focused widget.
VNResultEnum GameApplication::OnMouseDown(const math::Point2& point, int button)
{
    // Without a frame manager events are dropped with VN_OK.
    return mFrameManager ? mFrameManager->OnMouseDown(point, button) : VN_OK;
}

VNResultEnum GameApplication::OnMouseUp(const math::Point2& point, int button)
{
    return mFrameManager ? mFrameManager->OnMouseUp(point, button) : VN_OK;
}

VNResultEnum GameApplication::OnMouseDoubleClick(const math::Point2& point, int button)
{
    return mFrameManager ? mFrameManager->OnMouseDoubleClick(point, button) : VN_OK;
}

VNResultEnum GameApplication::OnMouseMove(const math::Point2& point)
{
    return mFrameManager ? mFrameManager->OnMouseMove(point) : VN_OK;
}

VNResultEnum GameApplication::OnMouseDrag(const math::Point2& point)
{
    return mFrameManager ? mFrameManager->OnMouseDrag(point) : VN_OK;
}

VNResultEnum GameApplication::OnMouseWheel(const math::Point2& point, int wheel)
{
    // The frames take the wheel as the 16-bit value of the desktop message (65416 for -120).
    return mFrameManager ? mFrameManager->OnMouseWheel(point, static_cast<uint16_t>(wheel)) : VN_OK;
}

VNResultEnum GameApplication::OnMouseLeave(const math::Point2&)
{
    // Leaving the window is ignored.
    return VN_OK;
}

VNResultEnum GameApplication::OnKeyDown(int key)
{
    return mFrameManager ? mFrameManager->OnKeyDown(key) : VN_OK;
}

VNResultEnum GameApplication::OnKeyUp(int key)
{
    return mFrameManager ? mFrameManager->OnKeyUp(key) : VN_OK;
}

VNResultEnum GameApplication::OnChar(wchar_t character)
{
    return mFrameManager ? mFrameManager->OnChar(character) : VN_OK;
}

// Touches act as the left mouse button at the first finger.
VNResultEnum GameApplication::OnTouchBegin(const input::TouchList& touches)
{
    // Only the first finger counts; further fingers are ignored.
    return touches.empty() ? VN_OK : OnMouseDown(touches.front().point, 1);
}

VNResultEnum GameApplication::OnTouchMove(const input::TouchList& touches)
{
    return touches.empty() ? VN_OK : OnMouseDrag(touches.front().point);
}

VNResultEnum GameApplication::OnTouchEnd(const input::TouchList& touches)
{
    return touches.empty() ? VN_OK : OnMouseUp(touches.front().point, 1);
}

VNResultEnum GameApplication::OnTouchCancel(const input::TouchList& touches)
{
    // A cancelled touch acts as a release at that point, so a press never stays down.
    return touches.empty() ? VN_OK : OnMouseUp(touches.front().point, 1);
}

} // namespace framework
