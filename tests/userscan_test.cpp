// The scan that pellom and dravik share: on a terminal, what it has written is on the screen
// before every read of the user file, and lines that come fast go out together.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/userscan.h"
#include "invent/invent.h"
#include "runtime/console.h"
#include "support/memstreams.h"
#include "vornuser/unpack.h"
#include "vornuser/vornuser.h"

namespace vorn {
namespace {

// A user file in memory that notes, at every read, how many names the screen shows.
class watchedfiles final : public inputfiles {
public:
    watchedfiles(std::string bytes, const vorntest::memsink& screen) : bytes_(std::move(bytes)), screen_(&screen) {}

    inputfileptr open(const char*, std::error_code&) override { return inputfileptr(&file_); }

    struct read {
        std::uint64_t firstrecord;
        std::size_t namesshown;
    };
    std::vector<read> reads;

private:
    class file final : public inputfile {
    public:
        explicit file(watchedfiles& owner) : owner_(&owner) {}
        ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
            const std::string& bytes = owner_->bytes_;
            owner_->reads.push_back({offset / 240, countnames(owner_->screen_->text)});
            const std::size_t got =
                offset < bytes.size()
                    ? std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(bytes.size() - offset))
                    : 0;
            std::copy_n(bytes.data() + offset, got, buffer.data());
            return {got, {}};
        }
        std::optional<std::uint64_t> size() override { return owner_->bytes_.size(); }
        void release() noexcept override {}

    private:
        static std::size_t countnames(const std::string& text) {
            std::size_t count = 0;
            for (std::size_t at = text.find("Name: "); at != std::string::npos; at = text.find("Name: ", at + 1))
                ++count;
            return count;
        }
        watchedfiles* owner_;
    };

    std::string bytes_;
    const vorntest::memsink* screen_;
    file file_{*this};
};

TEST(Scan, OnATerminalEveryNameIsShownBeforeTheNextRead) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "file");
        vorntest::memsource keyboard("");
        vorntest::memsink screen;
        vorntest::testconsole t(keyboard, screen);
        t.con.setlinebuffered(terminal);
        watchedfiles files(invent::inventedfile(1000), screen);
        const vorntest::userfilesfrom source(files);
        vornuserstartup();

        const scanresult result = scanusers(
            t.con, [](recordbytes) { return true; },
            [&](std::uint16_t, recordbytes record) { t.con.writelabelled("Name: ", unpackname(record)); });
        EXPECT_EQ(result.reported, 1000u);
        // Every block of records is read twice; the names of the users before it are on the
        // screen at both reads on a terminal, and held for a buffer's worth elsewhere.
        ASSERT_GE(files.reads.size(), 8u);
        bool allshown = true;
        for (const auto& read : files.reads)
            allshown = allshown && read.namesshown == std::min<std::uint64_t>(read.firstrecord, 1000);
        EXPECT_EQ(allshown, terminal);
    }
}

// A file of more users than user numbers reach, cut short by the board once the last user
// number is read: the records left unread are none, not a count below none.
TEST(Scan, AFileCutShortPastTheLastUserNumberLeavesNoneUnread) {
    vorntest::memsource keyboard("");
    vorntest::memsink screen;
    vorntest::testconsole t(keyboard, screen);
    vorntest::meminputfiles files;
    files.put("USER.BBS", invent::inventedfile(70000));
    const vorntest::userfilesfrom source(files);
    vornuserstartup();
    const scanresult result = scanusers(
        t.con, [](recordbytes) { return true; },
        [&](std::uint16_t number, recordbytes) {
            if (number == 65535) files.put("USER.BBS", invent::inventedfile(10));
        });
    EXPECT_EQ(result.scanned, 65536u);
    EXPECT_EQ(result.unread, 0u);
}

// Lines that come fast go out a few at a time, and a line held goes out with the next one
// once a few milliseconds have passed.
TEST(Scan, OnATerminalLinesThatComeFastGoOutTogether) {
    class countingsink final : public vorntest::memsink {
    public:
        ioresult writeall(std::string_view bytes) override {
            ++writes;
            return memsink::writeall(bytes);
        }
        int writes = 0;
    };
    vorntest::memsource keyboard("");
    countingsink screen;
    vorntest::testconsole t(keyboard, screen);
    t.con.setlinebuffered(true);
    for (int line = 0; line < 1000; ++line) t.con.writeln("line");
    EXPECT_LT(screen.writes, 50);  // a thousand lines in far fewer writes
    EXPECT_GE(screen.writes, 1);   // the first at once
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    t.con.writeln("last");
    EXPECT_EQ(screen.text.size(), 1001u * 6);  // all, the held lines with the last
}

}  // namespace
}  // namespace vorn
