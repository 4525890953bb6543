#include "Core/App/ExitReason.h"

#include "Core/Base/Log.h"

namespace app
{

namespace
{
std::wstring& Reason()
{
    // The log keeps a copy of its own: it may close after this static is gone.
    static std::wstring reason;
    return reason;
}
} // namespace

void NoteExitReason(const std::wstring& reason)
{
    if (reason.empty() || !Reason().empty())
        return;
    Reason() = reason;
    base::MainLog::Instance()->SetClosingStatement(L"The game ends: " + reason + L".\n");
}

void AddExitReason(const std::wstring& reason)
{
    if (reason.empty() || Reason().empty())
    {
        NoteExitReason(reason);
        return;
    }
    Reason() += L", and " + reason;
    base::MainLog::Instance()->SetClosingStatement(L"The game ends: " + Reason() + L".\n");
}

const std::wstring& GetExitReason()
{
    return Reason();
}

} // namespace app
