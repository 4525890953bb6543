#pragma once
// A capture of the process log for tests that check what a failure told.

#include "Core/Base/Log.h"
#include "Core/Base/LogOutput.h"

#include <string>

namespace basetest
{
// Collects what is written to the process log while it is alive (one capture per test).
class LogCapture : public base::LogOutput
{
public:
    void Write(const std::wstring& text) override { Text() += text; }
    // Never destroyed: the log writes its last line at exit, after the statics of the test are gone.
    static std::wstring& Text()
    {
        static std::wstring* text = new std::wstring;
        return *text;
    }
    // Installs one capture in the process log (once) and empties what it holds.
    static void Reset()
    {
        static const bool installed = []
        {
            base::MainLog::Instance()->AddTextOutput(new LogCapture);
            return true;
        }();
        (void)installed;
        Text().clear();
    }
    static int CountLines(const std::wstring& part)
    {
        int count = 0;
        for (std::size_t at = Text().find(part); at != std::wstring::npos; at = Text().find(part, at + 1))
            ++count;
        return count;
    }
};
} // namespace basetest
