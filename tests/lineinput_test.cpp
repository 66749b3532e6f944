// Console input: lines and numbers as the programs read them.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "io/lineinput.h"
#include "runtime/console.h"
#include "support/memstreams.h"

namespace vorn {
namespace {

using vorntest::memsource;

// Reads every line up to the end of the input, delivering the bytes one or many at a time.
std::vector<std::string> readlines(const std::string& input, std::size_t chunk) {
    memsource source(input, chunk);
    lineinput in(source);
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        string255 line;
        EXPECT_FALSE(in.readline(line));
        lines.emplace_back(line.view());
    }
    return lines;
}

TEST(LineInput, LineEndsAndEndOfInput) {
    using lines = std::vector<std::string>;
    struct Case {
        std::string input;
        lines expected;
    };
    const Case cases[] = {
        {"A\nB\n", {"A", "B", "", "", ""}},
        {"A\r\nB\r\n", {"A", "B", "", "", ""}},  // CR LF is one line end
        {"A\rB\r\rC", {"A", "B", "", "C", ""}},  // a lone CR ends a line too
        {"A\n\r\nB", {"A", "", "B", "", ""}},    // LF then CR LF: an empty line between
        {"A\x1A"
         "B\nC\n",
         {"A", "", "", "", ""}},  // Ctrl-Z ends the input
        {"", {"", "", "", "", ""}},
        {"  key with blanks  \n", {"  key with blanks  ", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {1u, 4096u}) EXPECT_EQ(readlines(c.input, chunk), c.expected) << c.input;
    }
}

TEST(LineInput, KeepsAtMost255CharactersAndDiscardsTheRest) {
    const std::string longline = std::string(255, 'a') + std::string(300, 'b') + "\nnext\n";
    auto lines = readlines(longline, 7);
    EXPECT_EQ(lines[0], std::string(255, 'a'));
    EXPECT_EQ(lines[1], "next");
}

struct NumberCase {
    std::string input;
    std::optional<std::int32_t> value;  // nothing: not a number, error 106
    std::string nextline;               // the line read after the number
};

TEST(LineInput, NumbersAsTyped) {
    const NumberCase cases[] = {
        {"12\nnext\n", 12, "next"},
        {"12 and more words\nnext\n", 12, "next"},  // the rest of the line is discarded
        {"  \t\n\n   7\r\nnext\n", 7, "next"},      // blanks and line ends are skipped
        {"", 0, ""},                                // input ends before a number
        {"   \n  ", 0, ""},
        {"-1\n", -1, ""},
        {"+65536\n", 65536, ""},
        {"2147483647\n", 2147483647, ""},
        {"-2147483648\n", INT32_MIN, ""},
        {"$FF\n", 255, ""},
        {"$ffffffff\n", -1, ""},
        {"-$10\n", -16, ""},
        {std::string(29, '0') + "42\n", 42, ""},  // 31 characters
        {"12\x1A"
         "34\n",
         12, ""},  // Ctrl-Z ends the number and the input
        {"12abc\n", std::nullopt, ""},
        {"abc\n", std::nullopt, ""},
        {"2147483648\n", std::nullopt, ""},
        {"-2147483649\n", std::nullopt, ""},
        {"$100000000\n", std::nullopt, ""},
        {"$\n", std::nullopt, ""},
        {"+\n", std::nullopt, ""},
        {"1.5\n", std::nullopt, ""},
        {"0x10\n", std::nullopt, ""},
        {"99999999999999999999999999999999\n", std::nullopt, ""},  // 32 digits, far out of range
        // Only the first 32 characters form the number; the 33rd starts the discarded rest.
        {std::string(31, '0') + "512\nnext\n", 5, "next"},
    };
    for (const NumberCase& c : cases) {
        for (std::size_t chunk : {1u, 4096u}) {
            memsource source(c.input, chunk);
            vorntest::memsink screen;
            vorntest::testconsole t(source, screen);
            try {
                const std::int32_t value = t.con.readnumber();
                ASSERT_TRUE(c.value) << c.input << " read as " << value;
                EXPECT_EQ(value, *c.value) << c.input;
                EXPECT_EQ(t.con.readln().view(), c.nextline) << c.input;
            } catch (const runtimeerror& e) {
                EXPECT_FALSE(c.value) << c.input;
                EXPECT_EQ(e.code, rt_invalid_numeric);
                EXPECT_EQ(e.where.offset, at::number);
            }
        }
    }
}

TEST(LineInput, ReadFailuresComeBackAsErrno) {
    vorntest::failingsource source(EIO);
    lineinput in(source);
    string255 line;
    EXPECT_EQ(in.readline(line), vorntest::errnoerror(EIO));
    numberword word;
    EXPECT_EQ(in.readnumberword(word), vorntest::errnoerror(EIO));
}

}  // namespace
}  // namespace vorn
