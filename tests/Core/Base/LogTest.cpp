/*
 * Checks base::Log from end to end. Outputs are attached as text or HTML channels. Each statement
 * is built by a LogMessage with % arguments and an optional style, and is written to each attached
 * channel. Destroying the log writes the closing lines and deletes its outputs. RecordingOutput
 * stands in for a channel: it appends each write, prefixed with its own name, to a shared Record,
 * so a single vector shows the order across outputs. LogFileTest attaches a real UTF-8 HTML file
 * in a temporary folder, and the tests read it back byte for byte, often after a scope has
 * destroyed the log.
 */
#include "Core/Base/Log.h"
#include "Core/Base/LogChannel.h"
#include "Core/Base/LogOutput.h"
#include "Core/Base/TextEncoding.h"

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Records every write, tagged with the output's name, into a record shared by several outputs.
struct Record
{
    // Each entry is "name:text" in arrival order, so writes from several outputs interleave here
    // exactly as the log made them.
    std::vector<std::wstring> writes;
    // Filled by the output destructors, so it shows both that the log deleted the outputs it was
    // given and in which order.
    std::vector<std::wstring> deleted;
};

class RecordingOutput : public base::LogOutput
{
public:
    // Holds the record by reference. Each test declares its Record before its Log, so the record
    // outlives the outputs that the log deletes.
    RecordingOutput(Record& record, std::wstring name) : mRecord(record), mName(std::move(name)) {}
    ~RecordingOutput() override { mRecord.deleted.push_back(mName); }
    void Write(const std::wstring& text) override { mRecord.writes.push_back(mName + L":" + text); }

private:
    Record& mRecord;
    std::wstring mName;
};

// Opens the file anew on each call, so it returns what is on disk at that moment, even while a log
// still holds the file open. Binary mode keeps the UTF-8 bytes unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFileTest : public basetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // mDir exists only after the base SetUp, so the path is built after that call.
        mPath = mDir / "log.html";
    }
    std::wstring WidePath() const { return mPath.wstring(); }

    std::filesystem::path mPath;
};

TEST_F(LogFileTest, RunLeavesHeadEntriesOfBothStylesAndFoot)
{
    Record record;
    {
        // The inner scope destroys the log, which writes the foot and closes the file, before the
        // file is read.
        base::Log log;
        log.AddTextOutput(new RecordingOutput(record, L"dbg"));
        // Reaches the debugger channel only: the file is not attached yet.
        base::LogMessage(log, L"%s(0): Html log file\n") % WidePath();
        log.AddHtmlOutput(new base::LogUtf8File(WidePath()));

        // A LogMessage temporary is written when it is destroyed, at the end of the full
        // expression, after its style and every % argument are applied.
        base::LogMessage(log, L"Max texture Width: %d\n").SetStyle(base::DefaultLogStyle()) % 4096;
        base::LogMessage(log, L"Trying to Load already loaded resource '%s'.\n")
                .SetStyle(base::BlockLogStyle()) %
            std::wstring(L"td/ui/a.png");
        base::LogMessage(log, L"no line end").SetStyle(base::DefaultLogStyle());
    }

    // The file is compared whole: the head with its style sheet, written when the file is
    // attached, then one div per statement, then the foot. The default style gives class "" and
    // the block style gives "block". A text without a line end closes its div directly after the
    // text.
    const std::string expected = std::string(
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
        "<meta http-equiv=Content-Language content=ru><style>\n"
        "body {font-family:verdana;}\n"
        "hr { size:1px;color:000000 }\n"
        "div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
        "background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
        "span.info { color:000000; }\n"
        "div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; "
        "}\n"
        "div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
        "</style></head>\n"
        "<body>\n"
        "<div class=\"\">Max texture Width: 4096\n</div>"
        "<div class=\"block\">Trying to Load already loaded resource 'td/ui/a.png'.\n</div>"
        "<div class=\"\">no line end</div>"
        "</body></html>");
    EXPECT_EQ(ReadFile(mPath), expected);
    EXPECT_EQ(ReadFile(mPath).find("Html log file"), std::string::npos);

    // The text channel gets the same statements as plain text, without divs. They are framed by
    // "log initialized" when the output is attached and "log terminated" when the log is
    // destroyed.
    const std::vector<std::wstring> debugger = {
        L"dbg:log initialized\n",
        L"dbg:" + WidePath() + L"(0): Html log file\n",
        L"dbg:Max texture Width: 4096\n",
        L"dbg:Trying to Load already loaded resource 'td/ui/a.png'.\n",
        L"dbg:no line end",
        L"dbg:log terminated\n",
    };
    EXPECT_EQ(record.writes, debugger);
}

// Whatever the teardown logs after the reason the process ends was given, the reason stands last, just
// before the closing lines; it is text, not a format.
TEST_F(LogFileTest, ClosingStatementIsTheLastBeforeTheClosingLines)
{
    Record record;
    {
        base::Log log;
        log.AddHtmlOutput(new base::LogUtf8File(WidePath()));
        log.AddTextOutput(new RecordingOutput(record, L"dbg"));
        // The %s stays literal in both channels, so the closing statement is taken as plain text
        // and never formatted.
        log.SetClosingStatement(L"The game ends: 100%s sure.\n");
        base::LogMessage(log, L"saved at exit\n");
    }
    const std::string text = ReadFile(mPath);
    // The closing statement follows "saved at exit", which was logged after it was set, and comes
    // directly before the foot.
    const std::string tail = "<div class=\"\">saved at exit\n</div>"
                             "<div class=\"\">The game ends: 100%s sure.\n</div></body></html>";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    ASSERT_GE(record.writes.size(), 2u);
    EXPECT_EQ(record.writes[record.writes.size() - 2], L"dbg:The game ends: 100%s sure.\n");
    EXPECT_EQ(record.writes.back(), L"dbg:log terminated\n");
}

TEST_F(LogFileTest, FileIsFlushedAfterEveryStatement)
{
    base::Log log;
    log.AddHtmlOutput(new base::LogUtf8File(WidePath()));
    // The log is still alive here, so no foot has been written; the div can only be on disk if
    // each statement is flushed.
    base::LogMessage(log, L"alive").SetStyle(base::DefaultLogStyle());
    // Still open: what a crash right now would leave on disk.
    const std::string text = ReadFile(mPath);
    EXPECT_NE(text.find("<div class=\"\">alive</div>"), std::string::npos);
    EXPECT_EQ(text.find("</body></html>"), std::string::npos);
}

TEST_F(LogFileTest, NewFileReplacesPreviousRun)
{
    {
        base::Log first;
        first.AddHtmlOutput(new base::LogUtf8File(WidePath()));
        base::LogMessage(first, L"first run").SetStyle(base::DefaultLogStyle());
        // A hundred lines make the first file clearly longer than the head of the second, so
        // appending or partial overwriting would leave some of it visible.
        for (int i = 0; i < 100; ++i)
            base::LogMessage(first, L"a line of the first run %d\n") % i;
    }
    {
        base::Log second;
        second.AddHtmlOutput(new base::LogUtf8File(WidePath()));
        // Already while the second runs, nothing of the first shows.
        EXPECT_EQ(ReadFile(mPath).find("first run"), std::string::npos);
    }
    const std::string text = ReadFile(mPath);
    EXPECT_EQ(text.find("first run"), std::string::npos);
    // rfind from position 0 is true only when the text starts with "<html>". The following find
    // shows that no second head exists further on.
    EXPECT_EQ(text.rfind("<html>", 0), 0u);
    EXPECT_EQ(text.find("<html>", 1), std::string::npos);
}

TEST_F(LogFileTest, TextIsUtf8AndEscapedOnlyInHtml)
{
    Record record;
    {
        base::Log log;
        log.AddHtmlOutput(new base::LogUtf8File(WidePath()));
        log.AddTextOutput(new RecordingOutput(record, L"dbg"));
        // The Cyrillic letters and the markup characters together test both the encoding and the
        // escaping.
        base::LogMessage(log, L"%s").SetStyle(base::BlockLogStyle()) % L"Игрок <a & b>";
    }
    const std::string text = ReadFile(mPath);
    EXPECT_NE(
        text.find("<div class=\"block\">\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA &lt;a &amp; b&gt;</div>"),
        std::string::npos);
    // Three writes: "log initialized", the statement, and "log terminated". Index 1 is the
    // statement, which carries its < and & unescaped.
    ASSERT_EQ(record.writes.size(), 3u);
    EXPECT_EQ(record.writes[1], L"dbg:Игрок <a & b>");
}

// A full disk, as a file-size limit makes it: the log keeps what it could write, its earlier lines stay, and
// once there is room again it goes on (the statements in between are lost, not the ones after).
TEST_F(LogFileTest, AFullDiskKeepsWhatWasWrittenAndTheLogGoesOnWhenThereIsRoom)
{
    // The head in UTF-8 bytes, as it lands on disk, so the limit below can be counted in file
    // bytes.
    const std::string head = base::ToNarrow(base::HtmlLogChannel::Head(), base::kEncodingUtf8);
    const std::string first = "<div class=\"\">first\n</div>";
    const rlim_t limit = head.size() + first.size() + 10;
    // The file-size limit and the ignored signal are set only in a forked child, so the test
    // process keeps its own limits. The child reports each failing step by a distinct exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Past the limit a write fails (EFBIG) instead of killing the process, as the game has it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit full{limit, RLIM_INFINITY};
        {
            base::Log log;
            log.AddHtmlOutput(new base::LogUtf8File(WidePath()));
            // The limit is set after the file is attached and its head written, so only the
            // statements meet it.
            if (setrlimit(RLIMIT_FSIZE, &full) != 0)
                _exit(10);
            base::LogMessage(log, L"first\n");
            base::LogMessage(log, L"lost on the full disk\n");
            // At the limit the file holds exactly limit bytes: nothing past the cut, and nothing
            // of the earlier lines lost.
            if (ReadFile(mPath).size() != limit)
                _exit(11);
            rlimit room{RLIM_INFINITY, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &room) != 0)
                _exit(12);
            base::LogMessage(log, L"room again\n");
        }
        // _exit ends the child without running atexit handlers or static destructors, which belong
        // to the parent's test run.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by SIGXFSZ or any other signal is reported by its signal number instead of an
    // exit code.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string text = ReadFile(mPath);
    ASSERT_GE(text.size(), limit);
    // The first statements stay as written, the one cut by the limit as far as it went.
    EXPECT_EQ(text.substr(0, limit), head + first + "<div class");
    const std::string after = "<div class=\"\">room again\n</div></body></html>";
    ASSERT_GE(text.size(), after.size());
    // After the limit is lifted, the next statement and the foot are written at the end of the
    // file.
    EXPECT_EQ(text.substr(text.size() - after.size()), after);
}

TEST_F(LogFileTest, UncreatableFileDropsWritesSilently)
{
    const std::wstring path = (mDir / "missing" / "log.html").wstring();
    // The parent folder does not exist, so the file cannot be created. The log still takes the
    // output and deletes it when destroyed.
    auto* file = new base::LogUtf8File(path);
    EXPECT_FALSE(file->IsOpen());
    {
        base::Log log;
        log.AddHtmlOutput(file);
        base::LogMessage(log, L"dropped %d") % 1;
    }
    // Writing to the unopened file neither fails the log nor creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(mDir / "missing"));
}

TEST(Log, StatementBeforeAnyChannelWritesNothing)
{
    Record record;
    base::Log log;
    base::LogMessage(log, L"nobody hears %d") % 5;
    log.AddTextOutput(new RecordingOutput(record, L"t"));
    // The statement made while no channel existed is dropped, not held back. The output attached
    // later sees only its own "log initialized" line.
    EXPECT_EQ(record.writes, std::vector<std::wstring>{L"t:log initialized\n"});
}

TEST(Log, ChannelsReceiveInOrderAndCloseHtmlFirst)
{
    Record record;
    {
        base::Log log;
        log.AddTextOutput(new RecordingOutput(record, L"t1"));
        log.AddHtmlOutput(new RecordingOutput(record, L"h1"));
        log.AddHtmlOutput(new RecordingOutput(record, L"h2"));
        // Clears the HTML heads and the "log initialized" line written when the outputs were
        // attached, so only the statement is compared.
        record.writes.clear();
        base::LogMessage(log, L"%d|%s|%g|%u").SetStyle(base::DefaultLogStyle()) % -3 % L"w" % 0.5f % 7u;
        // The HTML channels receive first even though the text output was added first. Within a
        // kind, outputs receive in the order they were added. %g prints 0.5f as 0.5.
        EXPECT_EQ(record.writes, (std::vector<std::wstring>{
                                     L"h1:<div class=\"\">-3|w|0.5|7</div>",
                                     L"h2:<div class=\"\">-3|w|0.5|7</div>",
                                     L"t1:-3|w|0.5|7",
                                 }));
        record.writes.clear();
    }
    // On destruction the HTML feet come first and then the text closing line. The outputs are
    // deleted in that same order: h1, h2, t1.
    EXPECT_EQ(record.writes, (std::vector<std::wstring>{L"h1:</body></html>", L"h2:</body></html>",
                                                        L"t1:log terminated\n"}));
    EXPECT_EQ(record.deleted, (std::vector<std::wstring>{L"h1", L"h2", L"t1"}));
}

TEST(Log, StyleHandling)
{
    struct Case
    {
        const char* name;
        std::vector<std::wstring> styles; // applied in order; "-" = none
        std::wstring expected;
    };
    // An empty style name gives the same class "" as no style at all. Each SetStyle replaces the
    // one before.
    const Case cases[] = {
        {"no style gets the default div", {}, L"<div class=\"\">x</div>"},
        {"block", {L"block"}, L"<div class=\"block\">x</div>"},
        {"later style replaces earlier", {L"block", L""}, L"<div class=\"\">x</div>"},
    };
    for (const Case& c : cases)
    {
        Record record;
        base::Log log;
        log.AddHtmlOutput(new RecordingOutput(record, L"h"));
        {
            // A named message is written when its block ends, after the loop has applied every
            // style.
            base::LogMessage message(log, std::wstring(L"x"));
            for (const std::wstring& style : c.styles)
                message.SetStyle(base::LogStyle(style));
        }
        // Two writes: the head written when the output was attached, then the message. The foot
        // comes only when the log is destroyed at the end of the iteration.
        ASSERT_EQ(record.writes.size(), 2u) << c.name;
        EXPECT_EQ(record.writes[1], L"h:" + c.expected) << c.name;
    }
}

TEST(Log, MissingAndExtraArgumentsFollowTheFormatter)
{
    Record record;
    base::Log log;
    log.AddTextOutput(new RecordingOutput(record, L"t"));
    // A missing argument prints as nothing, which leaves two spaces in "b  c". Extra arguments are
    // dropped, and a null format yields an empty text.
    base::LogMessage(log, L"a %d b %d c") % 1;
    base::LogMessage(log, L"only %d") % 1 % 2 % 3;
    base::LogMessage(log, static_cast<const wchar_t*>(nullptr));
    // writes[0] is the "log initialized" line of the text output.
    ASSERT_EQ(record.writes.size(), 4u);
    EXPECT_EQ(record.writes[1], L"t:a 1 b  c");
    EXPECT_EQ(record.writes[2], L"t:only 1");
    EXPECT_EQ(record.writes[3], L"t:");
}

TEST(Log, MainLogIsASingleton)
{
    base::MainLog* log = base::MainLog::Instance();
    EXPECT_EQ(log, base::MainLog::Instance());
    Record record;
    log->AddTextOutput(new RecordingOutput(record, L"t"));
    base::LogMessage(*log, L"hello\n");
    EXPECT_EQ(record.writes.back(), L"t:hello\n");
    // The exit teardown closes the channels (done here while the record is still alive).
    base::SingletoneBase::DestroyAll();
    EXPECT_EQ(record.writes.back(), L"t:log terminated\n");
    EXPECT_FALSE(base::MainLog::Exists());
}

} // namespace
