#pragma once

#include <cstdint>

// What a press of the pointer lands on: a HUD window, the HUD itself in play, the board's overlay dialog or a
// widget dialog above the board, as it stands in one state of the map.
struct TDScreen
{
    // The window's or dialog's serial (newScreenSerial).
    uint64_t serial = 0;
    // Grows when the screen puts something new where the player just pressed (its next logo, item or offer).
    uint32_t showing = 0;
    // The map's state.
    int state = 0;
    // Not there for a click yet: waiting to join the HUD, growing in, playing its show or hide effect, or the
    // level loading under it.
    bool comingUp = false;

    bool sameAs(const TDScreen& other) const
    {
        return serial == other.serial && showing == other.showing && state == other.state;
    }
};

// A serial for a screen: unique for the process, never reused (screens live on the main thread only).
inline uint64_t newScreenSerial()
{
    static uint64_t made = 0;
    return ++made;
}

// The gate every press and release of the pointer passes before anything of the game hears of it (the game's
// application hands it each one with the screen then under the pointer), so that a click acts once, on the
// screen it was aimed at:
// - A screen takes no press for its first moment (kHold seconds once it is up): the rest of the click or
//   double-click that brought it, or a click aimed at what was there before, would otherwise act on it.
//   Whatever changes what lies under the pointer starts that moment again, whoever changed it; no screen
//   asks for it.
// - A press on a screen that does not take presses is spent: it and its release do nothing.
// - A release acts only on the screen its press began on, in the same state, and only when nothing took the
//   press itself (a ring item chosen, a wave called early, a logo skipped). A press on the tutorial's own
//   button is the tutorial's: its release goes to that button alone.
class TDPointerPress
{
public:
    // How long a screen takes no press once it is up.
    static constexpr float kHold = 0.2f;
    // The most of that moment one frame may use up: a frame that follows a stall of the machine must not end
    // the moment in which it began, so a double-click handled in two slow frames still acts once.
    static constexpr float kHoldFrameMax = 0.1f;

    // Where a release goes.
    enum class Release
    {
        Nothing, // spent, taken, or ended on another screen
        Screen,  // the screen under the pointer, as a click
        Tutorial // the tutorial's button
    };

    // Every frame: the time that passed (at most kHoldFrameMax of it counts), then the screen under the
    // pointer as the frame leaves it.
    void advance(float dt)
    {
        if (mUpFor < kHold)
            mUpFor += dt < kHoldFrameMax ? dt : kHoldFrameMax;
    }
    void observe(const TDScreen& screen)
    {
        if (!screen.sameAs(mSeen) || screen.comingUp)
            mUpFor = 0.0f;
        mSeen = screen;
    }
    // Whether a press now would reach the screen (one other than the last observed has only just come up).
    bool takesPresses(const TDScreen& screen) const
    {
        return !screen.comingUp && screen.sameAs(mSeen) && mUpFor >= kHold;
    }

    // A press on the screen; whether it may act.
    bool press(const TDScreen& screen)
    {
        observe(screen);
        mDown = true;
        mOpen = takesPresses(screen);
        mTaken = false;
        mTutorial = false;
        mPressed = screen;
        return mOpen;
    }
    // The press did what it was for: its release does nothing more.
    void take() { mTaken = true; }
    bool taken() const { return mTaken; }
    // The press fell on the tutorial's button: its release is the button's.
    void giveToTutorial() { mTutorial = true; }
    // Ends the press with the screen now under the pointer; the answer is kept for whoever the release is
    // handed to (released()). A release without a press (one that began before the game) goes nowhere.
    Release release(const TDScreen& screen)
    {
        const bool counts =
            mDown && mOpen && !mTaken && !screen.comingUp && screen.sameAs(mPressed);
        mDown = false;
        mReleased = !counts ? Release::Nothing : mTutorial ? Release::Tutorial : Release::Screen;
        return mReleased;
    }
    Release released() const { return mReleased; }

private:
    TDScreen mSeen;
    float mUpFor = 0.0f;
    TDScreen mPressed;
    bool mDown = false;
    bool mOpen = false;
    bool mTaken = false;
    bool mTutorial = false;
    Release mReleased = Release::Nothing;
};
