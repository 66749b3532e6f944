// Console input: lines and numbers as the programs read them.
#include <gtest/gtest.h>

#include <cerrno>

#include "lineinput.h"
#include "memstreams.h"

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
        EXPECT_EQ(in.readline(line), 0);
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
        {"A\r\nB\r\n", {"A", "B", "", "", ""}},       // CR LF is one line end
        {"A\rB\r\rC", {"A", "B", "", "C", ""}},       // a lone CR ends a line too
        {"A\n\r\nB", {"A", "", "B", "", ""}},         // LF then CR LF: an empty line between
        {"A\x1A" "B\nC\n", {"A", "", "", "", ""}},    // Ctrl-Z ends the input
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
    int result;  // 0 or lineinput::invalid_number
    std::int32_t value;
    std::string nextline;  // the line read after the number
};

TEST(LineInput, NumbersAsTyped) {
    const int bad = lineinput::invalid_number;
    const NumberCase cases[] = {
        {"12\nnext\n", 0, 12, "next"},
        {"12 and more words\nnext\n", 0, 12, "next"},   // the rest of the line is discarded
        {"  \t\n\n   7\r\nnext\n", 0, 7, "next"},        // blanks and line ends are skipped
        {"", 0, 0, ""},                                  // input ends before a number
        {"   \n  ", 0, 0, ""},
        {"-1\n", 0, -1, ""},
        {"+65536\n", 0, 65536, ""},
        {"2147483647\n", 0, 2147483647, ""},
        {"-2147483648\n", 0, INT32_MIN, ""},
        {"$FF\n", 0, 255, ""},
        {"$ffffffff\n", 0, -1, ""},
        {"-$10\n", 0, -16, ""},
        {std::string(29, '0') + "42\n", 0, 42, ""},  // 31 characters
        {"12\x1A" "34\n", 0, 12, ""},                    // Ctrl-Z ends the number and the input
        {"12abc\n", bad, 0, ""},
        {"abc\n", bad, 0, ""},
        {"2147483648\n", bad, 0, ""},
        {"-2147483649\n", bad, 0, ""},
        {"$100000000\n", bad, 0, ""},
        {"$\n", bad, 0, ""},
        {"+\n", bad, 0, ""},
        {"1.5\n", bad, 0, ""},
        {"99999999999999999999999999999999\n", bad, 0, ""},  // 32 digits, far out of range
        // Only the first 32 characters form the number; the 33rd starts the discarded rest.
        {std::string(31, '0') + "512\nnext\n", 0, 5, "next"},
    };
    for (const NumberCase& c : cases) {
        for (std::size_t chunk : {1u, 4096u}) {
            memsource source(c.input, chunk);
            lineinput in(source);
            std::int32_t value = 0;
            EXPECT_EQ(in.readnumber(value), c.result) << c.input;
            if (c.result == 0) {
                EXPECT_EQ(value, c.value) << c.input;
                string255 next;
                EXPECT_EQ(in.readline(next), 0);
                EXPECT_EQ(next.view(), c.nextline) << c.input;
            }
        }
    }
}

TEST(LineInput, ReadFailuresComeBackAsErrno) {
    vorntest::failingsource source(EIO);
    lineinput in(source);
    string255 line;
    EXPECT_EQ(in.readline(line), EIO);
    std::int32_t value = 0;
    EXPECT_EQ(in.readnumber(value), EIO);
}

TEST(ShortString, KeepsAtMostItsCapacity) {
    shortstring<5> s("abc");
    s.append("defgh");
    EXPECT_EQ(s.view(), "abcde");
    s.push_back('x');
    EXPECT_EQ(s.size(), 5u);
    string255 full(std::string(300, 'z'));
    EXPECT_EQ(full.size(), 255u);
}

}  // namespace
}  // namespace vorn
