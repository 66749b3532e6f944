// Buffered output: units kept whole, pieces for a sink that waits, what is written out and
// what can still be dropped; and the injected faults the other tests rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "io/bufwriter.h"
#include "support/faultsink.h"
#include "support/memstreams.h"

namespace vorn {
namespace {

using vorntest::errnoerror;
using vorntest::faultsink;
using vorntest::memsink;

// Counts the writes that reach the sink, to see where units are cut.
class countingsink : public memsink {
public:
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
    ASSERT_FALSE(out.write("abc", "def"));  // 6 buffered
    ASSERT_FALSE(out.write("ghij"));        // 10: fits exactly
    EXPECT_EQ(sink.writes, 0);
    ASSERT_FALSE(out.write("kl"));  // does not fit: the first ten go out whole
    EXPECT_EQ(sink.text, "abcdefghij");
    ASSERT_FALSE(out.write("0123456789AB"));  // larger than the buffer: written directly
    EXPECT_EQ(sink.text, "abcdefghijkl0123456789AB");
    ASSERT_FALSE(out.writeline("x", "y"));
    ASSERT_FALSE(out.flush());
    EXPECT_EQ(sink.text, "abcdefghijkl0123456789ABxy\r\n");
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
        std::size_t wholepiece() const override { return 10; }
        std::vector<std::string> pieces;
    } sink;
    std::array<char, 64> storage;
    bufwriter out(sink, storage);
    for (const char* line : {"ab", "cd", "efghijkl", "mnopqrstuvwxyz", "0", "1"}) ASSERT_FALSE(out.writeline(line));
    ASSERT_FALSE(out.flush());
    EXPECT_EQ(sink.pieces,
              (std::vector<std::string>{"ab\r\ncd\r\n", "efghijkl\r\n", "mnopqrstuvwxyz\r\n", "0\r\n1\r\n"}));
}

TEST(BufWriter, KnowsWhereTheLastWholeUnitTheSinkTookEnds) {
    memsink target;
    faultsink sink(target, 13, ENOSPC, faultsink::repeat::once);
    std::array<char, 64> storage;
    bufwriter out(sink, storage);
    ASSERT_FALSE(out.writeline("one"));    // 5 bytes
    ASSERT_FALSE(out.writeline("three"));  // 7 bytes: ends at 12
    ASSERT_FALSE(out.writeline("four"));   // 6 bytes
    EXPECT_EQ(out.flush(), errnoerror(ENOSPC));
    EXPECT_EQ(out.bytesout(), 13u);
    EXPECT_EQ(out.wholeunitsout(), 12u);
    ASSERT_FALSE(out.flush());  // the fault was once only: the rest goes out
    EXPECT_EQ(out.bytesout(), 18u);
    EXPECT_EQ(out.wholeunitsout(), 18u);
    EXPECT_EQ(target.text, "one\r\nthree\r\nfour\r\n");
}

TEST(BufWriter, WritesOutAllButTheLastUnitWhichStaysDroppableEvenWhenTheWriteFails) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "sink fails" : "sink takes all");
        memsink target;
        faultsink sink(target, failing ? 3 : 1000, EPIPE, faultsink::repeat::once);
        std::array<char, 64> storage;
        bufwriter out(sink, storage);
        ASSERT_FALSE(out.writeline("one"));
        ASSERT_FALSE(out.writeline("two"));
        ASSERT_FALSE(out.writeline("pending"));
        EXPECT_EQ(out.flushallbutlast(), failing ? errnoerror(EPIPE) : std::error_code{});
        EXPECT_TRUE(out.droplast());
        ASSERT_FALSE(out.flush());
        EXPECT_EQ(target.text, "one\r\ntwo\r\n");
    }
}

// A disk file's writer in whole blocks: every write but the last is a block that ends where the
// file's blocks do, a line split across two of them as it must be, the bytes as they came, and
// after a write that fails part way, the end of the last whole line it took known; a writer not
// told to, or a sink that takes no blocks, keeps every line whole in one write.
TEST(BufWriter, WritesWholeBlocksToADiskFile) {
    class disksink final : public memsink {
    public:
        disksink(bool blocks, std::size_t failat) : blocks_(blocks), failat_(failat) {}
        ioresult writeall(std::string_view bytes) override {
            const std::size_t room = text.size() < failat_ ? failat_ - text.size() : 0;
            const std::size_t taken = std::min(room, bytes.size());
            writes.push_back(taken);
            text.append(bytes.substr(0, taken));
            return {taken, taken < bytes.size() ? errnoerror(ENOSPC) : std::error_code{}};
        }
        bool takesblocks() const override { return blocks_; }
        std::vector<std::size_t> writes;

    private:
        bool blocks_;
        std::size_t failat_;
    };
    struct Case {
        const char* what;
        bool inblocks, blocks;
        std::size_t failat;
    };
    const Case cases[] = {
        {"in blocks", true, true, ~std::size_t{0}},
        {"in blocks, the disk full part way", true, true, 200000},
        {"not told to", false, true, ~std::size_t{0}},
        {"a sink that takes no blocks", true, false, ~std::size_t{0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disksink sink(c.inblocks && c.blocks, c.failat);
        static std::array<char, outputbuffersize> storage;
        bufwriter out(sink, storage);
        if (c.inblocks) out.writeinblocks();
        std::string expected;
        std::vector<std::size_t> lineends;
        std::error_code error;
        for (std::size_t n = 0; n < 3000 && !error; ++n) {
            const std::string line(40 + n * 7 % 170, static_cast<char>('a' + n % 26));
            if (n % 2) {
                error = out.writeline(line);
            } else {
                error = out.buildline<256>([&](std::span<char, 256> room) {
                    std::copy(line.begin(), line.end(), room.begin());
                    return line.size();
                });
            }
            expected += line + "\r\n";
            lineends.push_back(expected.size());
        }
        if (!error) error = out.flush();
        if (c.failat < expected.size()) {
            EXPECT_EQ(error, errnoerror(ENOSPC));
            ASSERT_EQ(sink.text.size(), c.failat);
            const auto whole = std::upper_bound(lineends.begin(), lineends.end(), c.failat) - 1;
            EXPECT_EQ(out.wholeunitsout(), *whole);
            EXPECT_EQ(sink.text, expected.substr(0, c.failat));
            continue;
        }
        ASSERT_FALSE(error);
        EXPECT_EQ(sink.text, expected);
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < sink.writes.size(); ++i) {
            at += sink.writes[i];
            if (c.inblocks && c.blocks) {
                EXPECT_EQ(sink.writes[i], outputbuffersize) << "write " << i;
            } else {
                EXPECT_TRUE(std::binary_search(lineends.begin(), lineends.end(), at))
                    << "write " << i << " cuts a line";
            }
        }
    }
}

TEST(FaultSink, FailsAfterTheGivenBytesOnceOrForGood) {
    struct Case {
        faultsink::repeat mode;
        const char* after_retry;
    };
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

}  // namespace
}  // namespace vorn
