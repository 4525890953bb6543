#pragma once

#include <string>

namespace app
{

// Why the process ends ("the player chose Quit", "it received the signal SIGTERM"), said as the main log's
// last statement, "The game ends: <reason>.", whatever way out was taken. The first reason noted wins: a
// close request and the teardown it sets off are one ending.
void NoteExitReason(const std::wstring& reason);
// A later way out that the first reason does not tell (a close signal that ended a refusal's message box):
// said after it, "<first>, and <reason>"; the reason alone when none was noted.
void AddExitReason(const std::wstring& reason);
// The reason noted so far; empty before any.
const std::wstring& GetExitReason();

} // namespace app
