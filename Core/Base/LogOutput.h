#pragma once

#include <string>

namespace base
{

// A sink of log text.
class LogOutput
{
public:
    virtual ~LogOutput() = default;
    virtual void Write(const std::wstring& text) = 0;
};

// The debugger output; on Linux the process's standard error.
class LogDebugOutput : public LogOutput
{
public:
    void Write(const std::wstring& text) override;
};

// A file written in UTF-8, each write handed to the system at once. Constructing one creates the file,
// replacing an existing one; a file that cannot be created drops every write silently. On a full disk (or
// past a file-size limit) it keeps what it could write and tries every later write again, so it goes on
// once there is room; what it wrote is never cut.
class LogUtf8File : public LogOutput
{
public:
    explicit LogUtf8File(const std::wstring& path);
    // Cuts the file at the end of what this log wrote.
    ~LogUtf8File() override;

    LogUtf8File(const LogUtf8File&) = delete;
    LogUtf8File& operator=(const LogUtf8File&) = delete;

    void Write(const std::wstring& text) override;
    bool IsOpen() const;

private:
    int mFile = -1;
    // Bytes written so far, from the start of the file.
    long long mWritten = 0;
    // What the replaced log left beyond mWritten: its room, blanked, until the file is cut.
    long long mEnd = 0;
};

} // namespace base
