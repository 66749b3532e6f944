// The platform layer: buffered output, injected faults, the error numbers and the stop paths.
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

// Counts the writes that reach the sink, to see where units are cut.
class countingsink : public memsink {
public:
    // The count goes up before the bytes are passed on, so it counts calls, whatever their result.
    ioresult writeall(std::string_view bytes) override {
        ++writes;
        return memsink::writeall(bytes);
    }
    int writes = 0;
};

TEST(BufWriter, KeepsEachUnitWholeAndWritesInFewCalls) {
    countingsink sink;
    std::array<char, 10> storage;
    bufwriter out(sink, storage);
    // A result tests true when it holds an error, so ASSERT_FALSE means the write succeeded. The
    // two arguments form one unit of 6 bytes, which may not be split between writes.
    ASSERT_FALSE(out.write("abc", "def"));  // 6 buffered
    ASSERT_FALSE(out.write("ghij"));        // 10: fits exactly
    EXPECT_EQ(sink.writes, 0);
    ASSERT_FALSE(out.write("kl"));  // does not fit: the first ten go out whole
    EXPECT_EQ(sink.text, "abcdefghij");
    // The buffered "kl" has to go out before this 12-byte unit, or the bytes would reach the sink
    // out of order.
    ASSERT_FALSE(out.write("0123456789AB"));  // larger than the buffer: written directly
    EXPECT_EQ(sink.text, "abcdefghijkl0123456789AB");
    ASSERT_FALSE(out.writeline("x", "y"));
    ASSERT_FALSE(out.flush());
    EXPECT_EQ(sink.text, "abcdefghijkl0123456789ABxy\r\n");
    // The four calls carry "abcdefghij", "kl", the 12 large bytes and "xy" with its line end.
    EXPECT_EQ(sink.writes, 4);
}

// A sink that may make its writer wait takes pieces of whole units no longer than it says, and
// a unit longer than that whole.
TEST(BufWriter, WritesPiecesOfWholeUnitsWhereTheSinkWaits) {
    class piecesink final : public memsink {
    public:
        ioresult writeall(std::string_view bytes) override {
            pieces.emplace_back(bytes);
            return memsink::writeall(bytes);
        }
        // This is the limit the writer asks the sink for; it applies to joined units, not to a
        // single unit that is longer.
        std::size_t wholepiece() const override { return 10; }
        std::vector<std::string> pieces;
    } sink;
    // The six lines come to 40 bytes with their line ends, so they all fit in the buffer and the
    // cuts seen below come from the sink's limit of 10, not from a full buffer.
    std::array<char, 64> storage;
    bufwriter out(sink, storage);
    for (const char* line : {"ab", "cd", "efghijkl", "mnopqrstuvwxyz", "0", "1"}) ASSERT_FALSE(out.writeline(line));
    ASSERT_FALSE(out.flush());
    // The first two lines make 8 bytes, and the 10-byte third would bring them to 18, so a piece
    // ends there. The third fills a piece exactly, the 16-byte fourth goes alone and whole, and
    // the last two share 6 bytes.
    EXPECT_EQ(sink.pieces,
              (std::vector<std::string>{"ab\r\ncd\r\n", "efghijkl\r\n", "mnopqrstuvwxyz\r\n", "0\r\n1\r\n"}));
}

TEST(BufWriter, KnowsWhereTheLastWholeUnitTheSinkTookEnds) {
    memsink target;
    // The limit of 13 falls one byte into the third line, so the count of bytes and the count of
    // whole units must differ after the failure.
    faultsink sink(target, 13, ENOSPC, faultsink::repeat::once);
    std::array<char, 64> storage;
    bufwriter out(sink, storage);
    ASSERT_FALSE(out.writeline("one"));    // 5 bytes
    ASSERT_FALSE(out.writeline("three"));  // 7 bytes: ends at 12
    ASSERT_FALSE(out.writeline("four"));   // 6 bytes
    EXPECT_EQ(out.flush(), errnoerror(ENOSPC));
    EXPECT_EQ(out.bytesout(), 13u);
    // Lines end at 5, 12 and 18. With 13 bytes out, the last line end passed is at 12; the single
    // "f" beyond it belongs to an unfinished unit.
    EXPECT_EQ(out.wholeunitsout(), 12u);
    // The retry has to resume after the 13 bytes already taken. Starting the third line again
    // would leave "ffour" in the target.
    ASSERT_FALSE(out.flush());  // the fault was once only: the rest goes out
    EXPECT_EQ(out.bytesout(), 18u);
    EXPECT_EQ(out.wholeunitsout(), 18u);
    EXPECT_EQ(target.text, "one\r\nthree\r\nfour\r\n");
}

TEST(BufWriter, WritesOutAllButTheLastUnitWhichStaysDroppableEvenWhenTheWriteFails) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "sink fails" : "sink takes all");
        memsink target;
        // A limit of 3 stops the sink inside the first line, before its line end. The limit of
        // 1000 is out of reach, as the three lines are far shorter.
        faultsink sink(target, failing ? 3 : 1000, EPIPE, faultsink::repeat::once);
        std::array<char, 64> storage;
        bufwriter out(sink, storage);
        ASSERT_FALSE(out.writeline("one"));
        ASSERT_FALSE(out.writeline("two"));
        ASSERT_FALSE(out.writeline("pending"));
        // The two finished lines make 10 bytes; "pending" is held back. In the failing run 7 of
        // those bytes are still buffered in front of it afterwards.
        EXPECT_EQ(out.flushallbutlast(), failing ? errnoerror(EPIPE) : std::error_code{});
        // Dropping must remove just the last unit, even with unsent bytes before it. The flush
        // that follows then sends those 7 bytes in the failing run and has nothing left to send in
        // the other.
        EXPECT_TRUE(out.droplast());
        ASSERT_FALSE(out.flush());
        EXPECT_EQ(target.text, "one\r\ntwo\r\n");
    }
}

// The line a scan writes for each user, built in place, is the line writeln writes, in every
// form, and is dropped as any pending line is.
TEST(Console, LabelledLineIsTheLineOfItsPieces) {
    // The name mixes plain letters and a quote with a control byte, DEL and two bytes above 0x7F,
    // so that a difference in how the two ways of writing convert characters would show.
    const shortstring<36> name("A\x81\x01\"B\x7F\xFF");
    for (const textform form : {textform::stored, textform::utf8, textform::terminalutf8, textform::terminalascii}) {
        memsource keyboard("");
        memsink pieces, labelled;
        // Each console has its own sink so the two outputs can be compared. The keyboard can be
        // shared because nothing here reads from it.
        testconsole a(keyboard, pieces), b(keyboard, labelled);
        a.con.settextform(form);
        b.con.settextform(form);
        a.con.writeln("    Name: ", boardtext{name.view()});
        b.con.writelabelled("    Name: ", name);
        // This pending line goes to the labelled side alone. Once dropped it must leave no trace,
        // and the finished line before it must survive, or the outputs would differ.
        b.con.pendinglabelled("    Name: ", shortstring<36>("DROPPED"));
        b.con.droppending();
        a.con.flush();
        b.con.flush();
        EXPECT_EQ(labelled.text, pieces.text) << static_cast<int>(form);
    }
}

TEST(TextFile, WriteThatFailsPartWayLeavesWholeLines) {
    vorntest::memoutputfiles disk;
    vorntest::faultyfiles files(disk, 10, ENOSPC, faultsink::repeat::persistent);  // 10 bytes, then full
    // Both lines together take 15 bytes and fit in the buffer, so the full disk is met when the
    // file is closed rather than in writeln.
    std::array<char, 64> buffer;
    try {
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        file.writeln("first");   // 7 bytes
        file.writeln("second");  // 8 bytes: only 3 of them reach the disk
        file.close();
        FAIL() << "the close should have failed";
    } catch (const runtimeerror& e) {
        EXPECT_EQ(e.code, rt_disk_full);
    }
    // The 3 bytes of "second" that reached the disk are gone again: after the failure the file is
    // cut back to the last whole line, at byte 7.
    EXPECT_EQ(disk.contents("OUT.TXT"), "first\r\n");
}

TEST(FaultSink, FailsAfterTheGivenBytesOnceOrForGood) {
    struct Case {
        faultsink::repeat mode;
        const char* after_retry;
    };
    // After the first flush 4 bytes are out and "456789" is still buffered. A second flush
    // delivers those 6 bytes in the once mode and nothing in the persistent one.
    for (Case c : {Case{faultsink::repeat::once, "0123456789"}, Case{faultsink::repeat::persistent, "0123"}}) {
        memsink target;
        faultsink sink(target, 4, ENOSPC, c.mode);
        std::array<char, 64> storage;
        bufwriter out(sink, storage);
        ASSERT_FALSE(out.write("0123456789"));
        EXPECT_EQ(out.flush(), errnoerror(ENOSPC));
        EXPECT_EQ(target.text, "0123");  // what fitted reached the target; the rest stays buffered
        (void)out.flush();
        EXPECT_EQ(target.text, c.after_retry);
    }
}

TEST(RunError, MapsErrnoValues) {
    struct Case {
        int err;
        ioop op;
        int code;
    };
    // The operation counts as much as the errno value: ENOENT gives 2 when opening an existing
    // file but 3 when creating one, ENOSPC gives 101 on a write but 5 on a create, and EBADF gives
    // 104 or 105 for read or write.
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
    // The system category holds GetLastError values on Windows and errno values elsewhere, which
    // is why the table depends on the platform.
    for (const Case& c : cases)
        EXPECT_EQ(runerrorcode({c.code, std::system_category()}, c.op), c.number) << "code " << c.code;
}

TEST(RunError, MessageHasThreeDigitsAndTheLocation) {
    // The code is decimal, padded with zeros to three digits; both halves of the location are
    // hexadecimal with four digits, so 0x0010 prints as 0010.
    EXPECT_EQ(runerrormessage(5, {0x0003, 0x0010}), "Runtime error 005 at 0003:0010.\r\n");
    EXPECT_EQ(runerrormessage(106, {0x0002, 0x00AB}), "Runtime error 106 at 0002:00AB.\r\n");
}

TEST(RunMainBlock, WriteFailureFlushesWhatItCanThenReportsTheError) {
    memsink screen;
    // The sink takes "first" and then fails a single time, so the stop can still write what was
    // left in the buffer.
    faultsink failing(screen, 5, ENOSPC, faultsink::repeat::once);
    memsource keyboard("");
    testconsole t(keyboard, failing);
    const int code = runmainblock(t.con, breakecho::caret, [&] {
        t.con.writeln("first line");
        t.con.flush();
        return 0;
    });
    EXPECT_EQ(code, 101);
    // The first flush failed after 5 bytes; the stop wrote out the rest and the message.
    EXPECT_EQ(screen.text, "first line\r\nRuntime error 101 at 0001:0020.\r\n");
}

TEST(RunMainBlock, BreakWritesCaretOrNothing) {
    // Both pairs have the same type, because std::pair stores the literals as const char pointers;
    // this lets texts of different length share one list.
    for (auto [echo, expected] :
         {std::pair{breakecho::caret, "name\r\n^C\r\n"}, std::pair{breakecho::silent, "name\r\n"}}) {
        memsink screen;
        memsource keyboard("");
        testconsole t(keyboard, screen);
        // The return type must be spelled out: the lambda has no return statement, so it would
        // otherwise be deduced as void.
        const int code = runmainblock(t.con, echo, [&]() -> int {
            t.con.writeln("name");
            throw breakrequest{};
        });
        EXPECT_EQ(code, 255);
        EXPECT_EQ(screen.text, expected);
    }
}

TEST(RunMainBlock, NormalEndFlushesAndAFailingFlushIsNoSuccess) {
    memsink screen;
    // This sink takes no byte at all and keeps failing, so the error message cannot get out either
    // and the screen stays empty. The exit code is then the one sign of the failure.
    faultsink full(screen, 0, ENOSPC, faultsink::repeat::persistent);
    memsource keyboard("");
    testconsole t(keyboard, full);
    EXPECT_EQ(runmainblock(t.con, breakecho::caret,
                           [&] {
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
        file.writeln("two", ",", "three");
        file.close();
    }
    EXPECT_EQ(files.contents("OUT.TXT"), "one\r\ntwo,three\r\n");

    files.create_error = EACCES;
    try {
        // The failure comes from the constructor, so there is no file to close. EACCES on a create
        // becomes code 5, and the location carries the segment passed in here.
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        FAIL() << "create should have failed";
    } catch (const runtimeerror& e) {
        EXPECT_EQ(e.code, 5);
        EXPECT_EQ(e.where.segment, at::export_file);
    }
}

TEST(TextFile, AbandonedFileKeepsWholeLinesUnlessItsOwnWriteFailed) {
    vorntest::memoutputfiles files;
    std::array<char, 64> buffer;
    try {
        textfile file(files, {"OUT.TXT"}, nullptr, at::export_file, buffer);
        file.writeln("kept");
        // Leaving the block by an exception skips close, so the buffered line reaches the file
        // through the destructor as the stack unwinds.
        throw breakrequest{};
    } catch (const breakrequest&) {
    }
    EXPECT_EQ(files.contents("OUT.TXT"), "kept\r\n");
}

}  // namespace
}  // namespace vorn
