// The programs' run time: the console's lines, the text files and their failures, the error
// numbers and messages of the run-time errors, and the stops of the main block.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "io/bufwriter.h"
#include "runtime/console.h"
#include "runtime/runerror.h"
#include "runtime/textfile.h"
#include "support/faultsink.h"
#include "support/memstreams.h"

namespace vorn {
namespace {

using vorntest::errnoerror;
using vorntest::faultsink;
using vorntest::memsink;
using vorntest::memsource;
using vorntest::testconsole;

// The line a scan writes for each user, built in place, is the line writeln writes, in every
// form, and is dropped as any pending line is.
TEST(Console, LabelledLineIsTheLineOfItsPieces) {
    // Seven bytes: A, 0x81, 0x01, a quote, B, 0x7F and 0xFF. The quote also keeps B from being
    // read as a further hex digit of the escape before it.
    const shortstring<36> name("A\x81\x01\"B\x7F\xFF");
    for (const textform form : {textform::stored, textform::utf8, textform::terminalutf8, textform::terminalascii}) {
        memsource keyboard("");
        memsink pieces, labelled;
        // The consoles must be set to the same form before they write, so that the way the line is
        // put together is the one thing that differs.
        testconsole a(keyboard, pieces), b(keyboard, labelled);
        a.con.settextform(form);
        b.con.settextform(form);
        a.con.writeln("    Name: ", boardtext{name.view()});
        b.con.writelabelled("    Name: ", name);
        b.con.pendinglabelled("    Name: ", shortstring<36>("DROPPED"));
        // Dropping takes effect before the flush; flushing first could let the pending line out,
        // and then it could not be taken back.
        b.con.droppending();
        a.con.flush();
        b.con.flush();
        EXPECT_EQ(labelled.text, pieces.text) << static_cast<int>(form);
    }
}

// The promise here is about what is left on disk: a reader of the file finds complete lines, even
// when the disk filled up in the middle of one.
TEST(TextFile, WriteThatFailsPartWayLeavesWholeLines) {
    vorntest::memoutputfiles disk;
    vorntest::faultyfiles files(disk, 10, ENOSPC, faultsink::repeat::persistent);  // 10 bytes, then full
    std::array<char, 64> buffer;
    try {
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        file.writeln("first");   // 7 bytes
        file.writeln("second");  // 8 bytes: only 3 of them reach the disk
        // An explicit close is what turns the late write failure into a runtimeerror the caller
        // can catch. FAIL on the next line is reached if no error is thrown.
        file.close();
        FAIL() << "the close should have failed";
    } catch (const runtimeerror& e) {
        EXPECT_EQ(e.code, rt_disk_full);
    }
    EXPECT_EQ(disk.contents("OUT.TXT"), "first\r\n");
}

TEST(RunError, MapsErrnoValues) {
    struct Case {
        int err;
        ioop op;
        int code;
    };
    // Different errno values can share a code: EACCES, EPERM and EISDIR on a create all give 5, as
    // do EIO and EPIPE on a write. A close counts like a write, so EFBIG gives 101 there.
    const Case cases[] = {
        {ENOENT, ioop::open_existing, 2}, {ENOENT, ioop::create, 3},        {ENOTDIR, ioop::create, 3},
        {EMFILE, ioop::create, 4},        {ENFILE, ioop::open_existing, 4}, {EACCES, ioop::create, 5},
        {EPERM, ioop::create, 5},         {EISDIR, ioop::create, 5},        {ENOSPC, ioop::write, 101},
        {EFBIG, ioop::close, 101},        {ENOSPC, ioop::create, 5},        {EROFS, ioop::create, 150},
        {EBADF, ioop::read, 104},         {EBADF, ioop::write, 105},        {EIO, ioop::write, 5},
        {EPIPE, ioop::write, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(runerrorcode(errnoerror(c.err), c.op), c.code) << "errno " << c.err;
}

TEST(RunError, MapsTheSystemsOwnCodes) {
    struct Case {
        int code;
        ioop op;
        int number;
    };
#ifdef _WIN32
    // GetLastError values: DOS's numbers where they are the same, the disk and drive errors as
    // DOS reported them.
    const Case cases[] = {
        {2, ioop::open_existing, 2}, {2, ioop::create, 3},         {3, ioop::create, 3},   {4, ioop::create, 4},
        {5, ioop::create, 5},        {32, ioop::open_existing, 5}, {33, ioop::write, 5},   {39, ioop::write, 101},
        {112, ioop::write, 101},     {112, ioop::create, 5},       {19, ioop::write, 150}, {21, ioop::write, 152},
        {31, ioop::write, 162},      {6, ioop::read, 104},         {6, ioop::write, 105},  {87, ioop::write, 5},
    };
#else
    // errno values, as the system gives them.
    const Case cases[] = {
        {ENOENT, ioop::open_existing, 2}, {EACCES, ioop::create, 5},  {ENOSPC, ioop::write, 101},
        {EFBIG, ioop::write, 101},        {EROFS, ioop::create, 150}, {EBADF, ioop::read, 104},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(runerrorcode({c.code, std::system_category()}, c.op), c.number) << "code " << c.code;
}

TEST(RunError, MessageHasThreeDigitsAndTheLocation) {
    EXPECT_EQ(runerrormessage(5, {0x0003, 0x0010}), "Runtime error 005 at 0003:0010.\r\n");
    EXPECT_EQ(runerrormessage(106, {0x0002, 0x00AB}), "Runtime error 106 at 0002:00AB.\r\n");
    // Zero still prints three digits, and the location's hexadecimal letters are upper case up to
    // the full 16 bits of each half.
    EXPECT_EQ(runerrormessage(0, {0xFFFF, 0xF00D}), "Runtime error 000 at FFFF:F00D.\r\n");
    // Three digits are a minimum, not a limit: a four-digit code is printed whole.
    EXPECT_EQ(runerrormessage(1392, {0x0003, 0x0020}), "Runtime error 1392 at 0003:0020.\r\n");  // a Windows code
}

TEST(RunMainBlock, WriteFailureFlushesWhatItCanThenReportsTheError) {
    memsink screen;
    // The limit of 5 splits "first line" after its first word. As the fault occurs once, the
    // remaining " line" and its line end come out during the stop, ahead of the message.
    faultsink failing(screen, 5, ENOSPC, faultsink::repeat::once);
    memsource keyboard("");
    testconsole t(keyboard, failing);
    const int code = runmainblock(t.con, breakecho::caret, [&] {
        t.con.writeln("first line");
        // Flushing inside the block brings the failure on while the block is running, so the
        // result is 101 and not the 0 the block would return.
        t.con.flush();
        return 0;
    });
    EXPECT_EQ(code, 101);
    // The first flush failed after 5 bytes; the stop wrote out the rest and the message.
    EXPECT_EQ(screen.text, "first line\r\nRuntime error 101 at 0001:0020.\r\n");
}

TEST(RunMainBlock, BreakWritesCaretOrNothing) {
    for (auto [echo, expected] :
         {std::pair{breakecho::caret, "name\r\n^C\r\n"}, std::pair{breakecho::silent, "name\r\n"}}) {
        memsink screen;
        memsource keyboard("");
        testconsole t(keyboard, screen);
        const int code = runmainblock(t.con, echo, [&]() -> int {
            // The line is not flushed here. It must still appear, and before the ^C, so the stop
            // has to write out the buffer first.
            t.con.writeln("name");
            throw breakrequest{};
        });
        // The exit code is 255 for both kinds of echo; the setting changes what is shown, not the
        // result.
        EXPECT_EQ(code, 255);
        EXPECT_EQ(screen.text, expected);
    }
}

TEST(RunMainBlock, NormalEndFlushesAndAFailingFlushIsNoSuccess) {
    memsink screen;
    faultsink full(screen, 0, ENOSPC, faultsink::repeat::persistent);
    memsource keyboard("");
    testconsole t(keyboard, full);
    EXPECT_EQ(runmainblock(t.con, breakecho::caret,
                           [&] {
                               // The line is still in the buffer when the block returns 0, so the
                               // failure happens in the closing flush, and its code replaces the
                               // block's own result.
                               t.con.writeln("done");
                               return 0;
                           }),
              101);
    EXPECT_EQ(screen.text, "");
}

TEST(TextFile, WritesLinesAndReportsCreateFailures) {
    vorntest::memoutputfiles files;
    std::array<char, 64> buffer;
    {
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        file.writeln("one");
        // The three pieces are joined with nothing between them, and one line end follows the
        // last.
        file.writeln("two", ",", "three");
        file.close();
    }
    EXPECT_EQ(files.contents("OUT.TXT"), "one\r\ntwo,three\r\n");

    // From here on the in-memory files refuse to create, which stands in for a directory without
    // write permission.
    files.create_error = EACCES;
    try {
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        FAIL() << "create should have failed";
    } catch (const runtimeerror& e) {
        EXPECT_EQ(e.code, 5);
        EXPECT_EQ(e.where.segment, at::export_file);
    }
}

TEST(TextFile, AbandonedFileKeepsWholeLinesUnlessItsOwnWriteFailed) {
    vorntest::memoutputfiles files;
    // The buffer is declared outside the try block so that it outlives the file, whose last line
    // is written out while the exception unwinds.
    std::array<char, 64> buffer;
    try {
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        file.writeln("kept");
        // A break stands for the user stopping the program. It is no write error, so the complete
        // line already handed over is kept.
        throw breakrequest{};
    } catch (const breakrequest&) {
    }
    EXPECT_EQ(files.contents("OUT.TXT"), "kept\r\n");
}

}  // namespace
}  // namespace vorn
