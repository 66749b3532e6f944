/*
 * Runs a file's bytes through a small state machine that remembers whether it is within a quoted
 * text and how much of a statement's start has matched, so that a block may end anywhere.
 * countusers feeds it block by block, and a read error gives nothing, not a part count.
 */
#include "dravik/formats/usercount.h"

#include <array>
#include <string_view>

namespace vorn {

namespace {

// Counts rows a byte at a time.
class rowcounter {
public:
    explicit rowcounter(rowcount count) : count_(count) {}

    void take(char c) {
        // JSON Lines needs no quote followed: JSON allows no raw LF within a string.
        const char quote = count_ == rowcount::csv ? '"' : count_ == rowcount::inserts ? '\'' : '\0';
        // A doubled quote flips this twice, so the text stays open after it.
        if (quote && c == quote) quoted_ = !quoted_;
        if (quoted_) {
            linestart_ = false;
            return;
        }
        if (count_ == rowcount::inserts) matchinsert(c);
        if (c == '\n') {
            if (count_ != rowcount::inserts) ++rows_;
            linestart_ = true;
            matched_ = 0;
        } else {
            linestart_ = false;
        }
    }

    std::uint64_t users() const {
        // An empty file gives 0; taking off a header would wrap round.
        if (count_ == rowcount::csv) return rows_ > 0 ? rows_ - 1 : 0;  // less the header
        return rows_;
    }

private:
    static constexpr std::string_view insert = "INSERT INTO ";

    // Follows "INSERT INTO " from the start of a line.
    void matchinsert(char c) {
        if (linestart_) matched_ = 0, following_ = true;
        if (!following_) return;
        if (c == insert[matched_]) {
            // Matching stops here, so matched_ never indexes past the end of insert.
            if (++matched_ == insert.size()) ++rows_, following_ = false;
        } else {
            following_ = false;
        }
    }

    rowcount count_;
    bool quoted_ = false;
    bool linestart_ = true;
    bool following_ = false;
    std::size_t matched_ = 0;
    std::uint64_t rows_ = 0;
};

}  // namespace

std::optional<std::uint64_t> countusers(inputfile& file, rowcount count) {
    rowcounter counter(count);
    std::array<std::uint8_t, 16384> block;
    for (std::uint64_t offset = 0;;) {
        const ioresult read = file.readat(offset, block);
        if (read.error) return std::nullopt;
        if (read.count == 0) break;
        for (std::size_t i = 0; i < read.count; ++i) counter.take(static_cast<char>(block[i]));
        offset += read.count;
    }
    return counter.users();
}

}  // namespace vorn
