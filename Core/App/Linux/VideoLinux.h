#pragma once

namespace app
{

// Starts (or counts one more user of) SDL's video on a desktop display: X11, else Wayland, unless
// SDL_VIDEODRIVER names another. Without the list SDL would fall back to its off-screen driver when the
// display cannot be reached, and the game would run on with no window anyone can see. False when no
// display could be opened, also after a few seconds of retrying.
bool StartVideo();

// Hands one started reference over to the window that will be created next, in place of quitting it:
// quitting the last reference closes the display connection, and opening it again at once costs a second
// start-up of SDL's video (and, on a server with no other client, a server reset to wait out). Only one
// reference is held this way; a second is quit.
void KeepVideoForWindow();

// Takes the reference kept for the window: true when there was one (the caller now owns it).
bool AdoptKeptVideo();

} // namespace app
