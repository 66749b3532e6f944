// The zip writer on its own, over a sink in memory: archives of every shape read back by Python's
// zipfile, a reader with its own inflate and its own CRC check; a sink that fails at any write
// makes that write's call an error, never a crash, and the next archive is whole; every limit of
// the writer is an error.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness/programrun.h"
#include "zip/zipwriter.h"

namespace {

using vorn::zipwriter;

// An archive's bytes in memory; fails its failat-th write (counted from 1) with EIO, and all
// after it; with rewritable false, it is a pipe, which cannot be written at a place.
class memsink final : public vorn::zipsink {
public:
    std::string bytes;
    int failat = 0;  // 0: none fails
    bool rewritable = true;
    int writes = 0;

    std::error_code write(std::string_view piece) override {
        if (failat > 0 && ++writes >= failat) return {EIO, std::generic_category()};
        bytes.append(piece);
        return {};
    }
    std::uint64_t written() const override { return bytes.size(); }
    std::error_code rewrite(std::uint64_t offset, std::string_view piece) override {
        if (!rewritable) return std::make_error_code(std::errc::not_supported);
        bytes.replace(static_cast<std::size_t>(offset), piece.size(), piece);
        return {};
    }
};

using members = std::vector<std::pair<std::string, std::string>>;

// Writes the members, the first one's first bytes kept and one byte of them rewritten to '#';
// the first error.
std::error_code writearchive(vorn::zipsink& sink, const members& files) {
    zipwriter zip(sink);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [name, content] = files[i];
        if (std::error_code error = zip.begin(name)) return error;
        std::string_view rest = content;
        if (i == 0 && !rest.empty()) {
            std::uint64_t at = 0;
            const std::string_view kept = rest.substr(0, std::min<std::size_t>(rest.size(), 16));
            if (std::error_code error = zip.keep(kept, at)) return error;
            rest.remove_prefix(kept.size());
            const std::error_code rewritten = zip.rewrite(at, "#");
            if (rewritten && rewritten != std::errc::not_supported) return rewritten;
        }
        // In pieces, as the sheet's rows come.
        for (std::size_t at = 0; at < rest.size(); at += 5000)
            if (std::error_code error = zip.write(rest.substr(at, 5000))) return error;
        if (std::error_code error = zip.end()) return error;
    }
    return zip.finish();
}

// Bytes that deflate poorly: a long run of a simple generator's bytes.
std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Whether python3 runs here (not under Wine, say).
bool pythonhere() { return vorntest::runcommand({"python3", "-c", "pass"}).exitcode == 0; }

// The archive's members as Python's zipfile reads them, after its check of every CRC; an empty
// list where it refuses the archive (the reason in why).
members readback(const std::string& archive, std::string& why) {
    vorntest::tempdir dir;
    dir.write("a.zip", archive);
    const vorntest::runresult r =
        vorntest::runcommand({"python3", "-c",
                              "import sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "bad = z.testzip()\n"
                              "assert bad is None, 'bad CRC in ' + bad\n"
                              "for i in z.infolist():\n"
                              "    assert i.compress_type == zipfile.ZIP_DEFLATED and i.file_size == len(z.read(i))\n"
                              "    print(i.filename)\n"
                              "z.extractall(sys.argv[2])\n",
                              dir.file("a.zip"), dir.file("out")});
    why = r.out;
    members found;
    if (r.exitcode != 0) return found;
    std::istringstream names(r.out);
    for (std::string name; std::getline(names, name);)
        found.emplace_back(name, vorntest::readfile(dir.file("out/" + name)).value_or("(unreadable)"));
    return found;
}

members expectedafterrewrite(members files, bool rewritable) {
    if (rewritable && !files.empty() && !files[0].second.empty()) files[0].second[0] = '#';
    return files;
}

TEST(Zip, ArchivesOfEveryShapeReadBackWhole) {
    if (!pythonhere()) GTEST_SKIP() << "no python3 here to read the archives back";
    members many;
    for (std::size_t i = 0; i < zipwriter::membermax; ++i)
        many.emplace_back("m/" + std::to_string(i) + ".xml", std::string(i * 100, static_cast<char>('a' + i)));
    const struct {
        const char* name;
        members files;
    } cases[] = {
        {"no member", {}},
        {"an empty member", {{"empty.txt", ""}}},
        {"a member of a few bytes", {{"a.txt", "x"}}},
        {"as many members as an archive holds", many},
        {"a member far larger than the deflater's buffer",
         {{"big.bin", noise(std::size_t{1} << 20)}, {"after.txt", std::string(100000, 'z')}}},
        {"the longest name", {{std::string(zipwriter::namemax, 'n'), "named"}}},
    };
    for (const auto& c : cases) {
        for (const bool rewritable : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (rewritable ? ", into a file" : ", into a pipe"));
            memsink sink;
            sink.rewritable = rewritable;
            ASSERT_FALSE(writearchive(sink, c.files));
            std::string why;
            EXPECT_EQ(readback(sink.bytes, why), expectedafterrewrite(c.files, rewritable)) << why;
        }
    }
}

TEST(Zip, ASinkThatFailsAtAnyWriteIsAnErrorAndTheNextArchiveIsWhole) {
    const members files = {{"one.xml", std::string(70000, 'q')}, {"two.bin", noise(100000)}, {"three.txt", "3"}};
    memsink all;
    all.failat = 1 << 30;  // counts, never fails
    ASSERT_FALSE(writearchive(all, files));
    ASSERT_GT(all.writes, 10);
    for (int k = 1; k <= all.writes; ++k) {
        SCOPED_TRACE(k);
        memsink failing;
        failing.failat = k;
        EXPECT_EQ(writearchive(failing, files), std::error_code(EIO, std::generic_category()));
        EXPECT_EQ(failing.writes, k);  // nothing written after the failure
    }
    // The deflater a failed archive leaves is the next one's, reset.
    memsink after;
    ASSERT_FALSE(writearchive(after, files));
    EXPECT_EQ(after.bytes, all.bytes);
    if (!pythonhere()) GTEST_SKIP() << "no python3 here to read the archive back";
    std::string why;
    EXPECT_EQ(readback(after.bytes, why), expectedafterrewrite(files, true)) << why;
}

TEST(Zip, EveryLimitIsAnError) {
    using vorn::ziperror;
    memsink sink;
    zipwriter zip(sink);
    std::uint64_t at = 0;
    EXPECT_EQ(zip.write("x"), ziperror::out_of_order);
    EXPECT_EQ(zip.end(), ziperror::out_of_order);
    EXPECT_EQ(zip.keep("x", at), ziperror::out_of_order);
    EXPECT_EQ(zip.begin(std::string(zipwriter::namemax + 1, 'n')), ziperror::name_too_long);
    ASSERT_FALSE(zip.begin("a"));
    EXPECT_EQ(zip.begin("b"), ziperror::out_of_order);
    EXPECT_EQ(zip.finish(), ziperror::out_of_order);
    EXPECT_EQ(zip.keep(std::string(zipwriter::keptmax + 1, 'k'), at), ziperror::kept_too_long);
    ASSERT_FALSE(zip.keep("kept", at));
    EXPECT_EQ(zip.rewrite(at + 2, "xyz"), ziperror::not_kept);
    EXPECT_EQ(zip.rewrite(at - 1, "x"), ziperror::not_kept);
    ASSERT_FALSE(zip.write("more"));
    EXPECT_EQ(zip.keep("late", at), ziperror::kept_too_long);
    ASSERT_FALSE(zip.end());
    for (std::size_t i = 1; i < zipwriter::membermax; ++i) {
        ASSERT_FALSE(zip.begin("m"));
        ASSERT_FALSE(zip.end());
    }
    EXPECT_EQ(zip.begin("one too many"), ziperror::too_many_members);
    EXPECT_FALSE(zip.finish());
    EXPECT_NE(std::string(vorn::make_error_code(ziperror::too_large).message()), "unknown error");
}

}  // namespace
