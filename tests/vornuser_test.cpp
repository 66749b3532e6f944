// The user file reader on real files: strides, short and missing files, the open and closed
// states, and the old 180-byte records read to their last user.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "harness/programrun.h"
#include "invent/invent.h"
#include "support/memstreams.h"
#include "vornuser/vornuser.h"

namespace vorn {
namespace {

using invent::storeduser;

storeduser named(const std::string& name, std::uint8_t struct_len = 12) {
    storeduser u;
    u.name = name;
    u.struct_len = struct_len;
    u.filler = 0xA5;  // reserved bytes and what follows each NUL hold noise
    return u;
}

class UserFile : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        vornuserstartup();
    }
    void TearDown() override {
        closevornuser();
        std::filesystem::current_path(previous_);
    }
    void writefile(const std::string& bytes) { dir_.write("USER.BBS", bytes); }
    void writeusers(const std::vector<storeduser>& users, unsigned stride) {
        writefile(invent::buildfile(users, stride));
    }
    // Names of all users a scan reads.
    std::vector<std::string> scan() {
        std::vector<std::string> names;
        if (!openvornuser()) return names;
        usertype user;
        for (std::uint16_t n = 0; readvornuser(n, user); ++n) names.emplace_back(user.name.view());
        closevornuser();
        return names;
    }

    vorntest::tempdir dir_;
    std::filesystem::path previous_;
};

TEST_F(UserFile, StrideComesFromRecordZeroOnly) {
    struct Case {
        std::uint8_t struct_len0;
        unsigned stride;
    };
    for (Case c : {Case{12, 12}, Case{20, 20}, Case{13, 13}, Case{255, 255}}) {
        vornuserstartup();
        // Record 1 claims another length; only record 0 counts.
        writeusers({named("ZERO", c.struct_len0), named("ONE", 9), named("TWO", 40)}, c.stride);
        EXPECT_EQ(scan(), (std::vector<std::string>{"ZERO", "ONE", "TWO"})) << int(c.struct_len0);
        EXPECT_EQ(userrecsize(), c.stride);
        usertype user;
        ASSERT_TRUE(readvornuser(1, user));
        EXPECT_EQ(user.struct_len, 9);
    }
}

TEST_F(UserFile, ShortStridesReadEveryUserWithZerosPastTheirRecord) {
    for (unsigned stride : {9u, 10u, 11u}) {
        vornuserstartup();
        std::vector<storeduser> users = {named("FIRST", static_cast<std::uint8_t>(stride == 9 ? 0 : stride)),
                                         named("SECOND"), named("LAST")};
        for (auto& u : users) {
            u.credit = 7;          // byte 176: inside a 180-byte record
            u.xp_priv = 4;         // byte 180: past a 180-byte record
            u.files = "AREA";      // byte 224: past every short record
            u.xkeys = 0xFFFFFFFF;  // byte 196
        }
        writeusers(users, stride);
        EXPECT_EQ(scan(), (std::vector<std::string>{"FIRST", "SECOND", "LAST"})) << stride;

        usertype last;
        ASSERT_TRUE(readvornuser(2, last));
        EXPECT_EQ(last.name, "LAST");
        EXPECT_EQ(last.credit, 7);
        EXPECT_EQ(last.files, "");  // never taken from a neighbouring record
        if (stride == 9) {
            EXPECT_EQ(last.xp_priv, 0);
            EXPECT_EQ(last.keys, std::string(32, ' '));
        }
    }
}

TEST_F(UserFile, MissingShortAndPartialFiles) {
    usertype user;
    user.name = "UNTOUCHED";

    // No file.
    EXPECT_FALSE(openvornuser());
    EXPECT_FALSE(readvornuser(0, user));
    EXPECT_FALSE(userfileopen());
    EXPECT_EQ(user.name, "UNTOUCHED");

    // 100 bytes: too short to tell the stride.
    writefile(std::string(100, 'x'));
    EXPECT_FALSE(openvornuser());
    EXPECT_FALSE(readvornuser(0, user));
    EXPECT_EQ(userrecsize(), 0);

    // 162 bytes with stride 12: open succeeds, but no record is complete.
    std::string head = invent::buildfile({named("HEAD")}, 12).substr(0, 162);
    writefile(head);
    EXPECT_TRUE(openvornuser());
    EXPECT_FALSE(readvornuser(0, user));
    EXPECT_TRUE(userfileopen());  // a failed read leaves the scan's file open
    closevornuser();
    EXPECT_EQ(user.name, "UNTOUCHED");

    // Two whole records and a partial third: the scan stops before it.
    std::string file = invent::buildfile({named("A"), named("B"), named("C")}, 12);
    writefile(file.substr(0, 240 * 2 + 239));
    EXPECT_EQ(scan(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(readvornuser(2, user));
}

TEST_F(UserFile, OneRecordFile) {
    writeusers({named("ONLY")}, 12);
    EXPECT_EQ(scan(), std::vector<std::string>{"ONLY"});
    usertype user;
    EXPECT_TRUE(readvornuser(0, user));
    EXPECT_FALSE(readvornuser(1, user));
    EXPECT_FALSE(readvornuser(65535, user));
}

TEST_F(UserFile, SingleReadOpensAndClosesScanKeepsOpen) {
    writeusers({named("A"), named("B")}, 12);
    usertype user;
    EXPECT_TRUE(readvornuser(1, user));
    EXPECT_FALSE(userfileopen());
    EXPECT_FALSE(readvornuser(5, user));
    EXPECT_FALSE(userfileopen());

    EXPECT_TRUE(openvornuser());
    EXPECT_TRUE(readvornuser(0, user));
    EXPECT_FALSE(readvornuser(2, user));
    EXPECT_TRUE(userfileopen());
    EXPECT_TRUE(closevornuser());
    EXPECT_FALSE(userfileopen());
    EXPECT_TRUE(closevornuser());  // a second close does nothing
}

TEST_F(UserFile, StrideStaysFixedForTheRun) {
    writeusers({named("A", 12), named("B", 12)}, 12);
    ASSERT_TRUE(openvornuser());
    closevornuser();
    // The board rewrites the file with another stride; this run keeps reading at 240 bytes.
    writeusers({named("A", 20), named("B", 20)}, 20);
    ASSERT_TRUE(openvornuser());
    EXPECT_EQ(userrecsize(), 12);
    usertype user;
    ASSERT_TRUE(readvornuser(0, user));
    EXPECT_EQ(user.struct_len, 20);
}

TEST_F(UserFile, StridesBelowNineTakeTheirLengthFromALaterRecord) {
    for (unsigned stride = 1; stride <= 8; ++stride) {
        vornuserstartup();
        std::vector<storeduser> users;
        for (char c = 'A'; c <= 'L'; ++c) users.push_back(named(std::string(1, c)));
        std::string file = invent::buildfile(users, stride);
        // Twelve records of 20 x stride bytes: byte 161 lies in record 161 / (20 x stride),
        // where it is part of another user's text, and it alone fixes the stride.
        file[161] = static_cast<char>(stride);
        writefile(file);

        const std::size_t length = std::size_t{20} * stride;
        std::vector<std::string> expected;
        for (std::size_t start = 0; start + length <= file.size(); start += length) {
            const std::string name = file.substr(start, std::min<std::size_t>(length, 36));
            expected.push_back(name.substr(0, name.find('\0')));
        }
        EXPECT_EQ(scan(), expected) << stride;
        EXPECT_EQ(userrecsize(), stride);
        usertype first;
        ASSERT_TRUE(readvornuser(0, first));
        EXPECT_EQ(first.struct_len, 0) << stride;  // byte 161 lies past record 0
    }
}

TEST_F(UserFile, FileOfTwoGibibytesOrMoreOpens) {
    // A 32-bit build without 64-bit file offsets cannot even open a file this large.
    writeusers({named("FIRST"), named("SECOND")}, 12);
    const std::uintmax_t size = (std::uintmax_t{1} << 31) + 4096;
    std::error_code error;
    std::filesystem::resize_file("USER.BBS", size, error);  // sparse where the file system can
    if (error) GTEST_SKIP() << "no file of 2 GiB can be made here: " << error.message();
    usertype user;
    ASSERT_TRUE(readvornuser(1, user));
    EXPECT_EQ(user.name, "SECOND");
    ASSERT_TRUE(openvornuser());
    EXPECT_EQ(userfilerecords(), (size - 240) / 240 + 1);
    closevornuser();
}

TEST_F(UserFile, FifoOfThatNameDoesNotBlockTheOpen) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFO in its file system";
#else
    ASSERT_EQ(::mkfifo("USER.BBS", 0600), 0);
    usertype user;
    EXPECT_FALSE(openvornuser());
    EXPECT_FALSE(readvornuser(0, user));
#endif
}

// A board writing record 1 on a clock whose ticks are too coarse for its change stamp to show
// the writes: the first two reads of the record see it torn the same way, the stamp stays put.
class coarseclockboard final : public inputfiles {
public:
    explicit coarseclockboard(std::string bytes) : bytes_(std::move(bytes)) {}
    inputfileptr open(const char*, std::error_code&) override {
        file_.emplace(*this);
        return inputfileptr(&*file_);
    }
    int recordonereads = 0;

private:
    struct file final : inputfile {
        explicit file(coarseclockboard& from) : owner(&from) {}
        ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
            const std::string& b = owner->bytes_;
            const std::size_t got =
                offset < b.size() ? std::min<std::size_t>(buffer.size(), b.size() - static_cast<std::size_t>(offset))
                                  : 0;
            std::copy_n(b.data() + offset, got, buffer.data());
            constexpr std::uint64_t recordone = 240;
            if (offset <= recordone && recordone + 240 <= offset + got && ++owner->recordonereads <= 2)
                std::copy_n("TORN", 4, buffer.data() + (recordone - offset));
            return {got, {}};
        }
        std::optional<std::uint64_t> size() override { return owner->bytes_.size(); }
        std::optional<std::uint64_t> changestamp() override { return stamp; }
        void release() noexcept override {}
        coarseclockboard* owner;
        std::uint64_t stamp = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    std::string bytes_;
    std::optional<file> file_;
};

TEST(UserFileBoardWriting, RecordTornAlikeTwiceUnderAStillStampIsReadUntilThreeReadsAgree) {
    vornuserstartup();
    coarseclockboard board(invent::buildfile({named("A"), named("BEE"), named("C")}, 12));
    vorntest::userfilesfrom source(board);
    ASSERT_TRUE(openvornuser());
    usertype user;
    std::vector<std::string> names;
    for (std::uint16_t n = 0; readvornuser(n, user); ++n) names.emplace_back(user.name.view());
    closevornuser();
    EXPECT_EQ(names, (std::vector<std::string>{"A", "BEE", "C"}));
    EXPECT_GT(board.recordonereads, 4);  // the block three times, then record 1 twice on its own
}

class UserFileSource : public ::testing::Test {
protected:
    void SetUp() override {
        files_.put("USER.BBS", invent::buildfile({named("A"), named("B"), named("C")}, 12));
        vornuserstartup();
    }
    vorntest::meminputfiles files_;
    vorntest::userfilesfrom guard_{files_};
};

TEST_F(UserFileSource, ScanUsesOneOpenAndSingleReadsOpenEachTime) {
    usertype user;
    ASSERT_TRUE(openvornuser());
    for (std::uint16_t n = 0; n < 3; ++n) EXPECT_TRUE(readvornuser(n, user));
    EXPECT_FALSE(readvornuser(3, user));
    closevornuser();
    EXPECT_EQ(files_.opens, 1);
    EXPECT_TRUE(readvornuser(2, user));
    EXPECT_FALSE(readvornuser(3, user));
    EXPECT_EQ(files_.opens, 3);
    EXPECT_EQ(files_.closes, 3);
}

TEST_F(UserFileSource, OpenWhileOpenKeepsTheOneFile) {
    ASSERT_TRUE(openvornuser());
    ASSERT_TRUE(openvornuser());
    EXPECT_EQ(files_.opens, 1);
    usertype user;
    EXPECT_TRUE(readvornuser(2, user));
    EXPECT_EQ(user.name, "C");
    closevornuser();
    EXPECT_EQ(files_.closes, 1);
    EXPECT_FALSE(userfileopen());
}

}  // namespace
}  // namespace vorn
