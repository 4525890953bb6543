#pragma once

#include <cstdint>

// One press of the pointer, from the press to its release, so that a click acts once, on the screen it was
// pressed on. Its release acts only when the press began on the same screen in the same map state, that
// screen took presses at the time (it had not just come up), and nothing took the press itself (a ring
// item chosen, a wave called early, a logo skipped): whatever has come up under the pointer since is not
// pressed by the rest of the click.
class TDPointerPress
{
public:
    // A press on the screen (a window's serial) in the map state; open tells whether that screen takes
    // presses now. A press on a screen that does not is spent at once: it and its release do nothing.
    void begin(uint64_t screen, int state, bool open)
    {
        mDown = true;
        mOpen = open;
        mTaken = false;
        mScreen = screen;
        mState = state;
    }
    // Whether the press may act.
    bool open() const { return mDown && mOpen; }
    // The press did what it was for: its release does nothing more.
    void take() { mTaken = true; }
    bool taken() const { return mTaken; }
    // Ends the press: whether its release, on the screen in the state, may act. A release without a press
    // (the press went to a dialog above the board) never does.
    bool release(uint64_t screen, int state)
    {
        const bool counts = mDown && mOpen && !mTaken && screen == mScreen && state == mState;
        mDown = false;
        return counts;
    }

private:
    bool mDown = false;
    bool mOpen = false;
    bool mTaken = false;
    uint64_t mScreen = 0;
    int mState = 0;
};
