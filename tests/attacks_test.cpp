// What another process, a name or a failure around a run can do to the user file and the last
// good export: nothing. Links swapped in the export's folder while exports run, names that
// lead where they must not, leftovers that are no leftovers, a user file that fails part way,
// and the stack a run needs.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "invent/invent.h"
#include "platform/files.h"
#include "runtime/diagnostics.h"
#include "support/csvread.h"
#include "support/memstreams.h"
#include "support/programs.h"
#include "vornuser/userfilesource.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorntest::runresult;
using vorntest::tempdir;

const std::string oldexport = "the last good export\r\n";

[[maybe_unused]] runresult dravik(const tempdir& dir, std::vector<std::string> args,
                                  vorntest::runoptions options = {}) {
    options.args = std::move(args);
    return vorntest::runbuilt(DRAVIK_PATH, dir, options);
}

#ifndef _WIN32
// Swaps the link at link between the two targets without pause until stopped, each swap one
// rename, as anyone who may write the export's folder can; counts the swaps.
class linkswapper {
public:
    linkswapper(std::string link, std::string harmless, std::string board)
        : thread_([this, link = std::move(link), harmless = std::move(harmless), board = std::move(board)] {
              const std::string spare = link + ".swap";
              for (bool toboard = false; !stop_; toboard = !toboard) {
                  ::unlink(spare.c_str());
                  if (::symlink((toboard ? board : harmless).c_str(), spare.c_str()) == 0 &&
                      ::rename(spare.c_str(), link.c_str()) == 0)
                      ++swaps_;
              }
          }) {}
    ~linkswapper() { stop(); }
    long stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return swaps_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread thread_;
};
#endif

TEST(Attacks, LinksSwappedInTheExportFolderNeverReachTheUserFile) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
    // Runs for a fixed time of trying each case (VORN_SWAP_SECONDS for a longer measure): a busy
    // machine, or a sanitized build, makes fewer of them.
    const char* given = std::getenv("VORN_SWAP_SECONDS");
    const auto trying = std::chrono::seconds(given ? std::atoi(given) : 15);
    struct Case {
        const char* name;
        std::string link;      // the link the swapper moves
        std::string export_;   // what dravik is told to write
        std::string harmless;  // the link's harmless target, seen from the link
        std::string board;     // the user file, seen from the link
    };
    const Case cases[] = {
        {"the export a link", "exp/OUT.CSV", "exp/OUT.CSV", "other.csv", "../board/USER.BBS"},
        {"a folder of the export a link", "exp/sub", "exp/sub/USER.BBS", "../elsewhere", "../board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tempdir dir;
        fs::create_directories(dir.file("board"));
        fs::create_directories(dir.file("exp"));
        fs::create_directories(dir.file("elsewhere"));
        const std::string board = invent::inventedfile(25);
        dir.write("board/USER.BBS", board);
        linkswapper swapper(dir.file(c.link), c.harmless, c.board);
        int wrote = 0, refused = 0, other = 0, run = 0;
        const auto deadline = std::chrono::steady_clock::now() + trying;
        for (; run < 10 || std::chrono::steady_clock::now() < deadline; ++run) {
            const runresult r = dravik(dir, {"-q", "-f", "board/USER.BBS", "-o", c.export_, "all"});
            (r.exitcode == 0 ? wrote : r.exitcode == 5 ? refused : other) += 1;
            ASSERT_EQ(dir.read("board/USER.BBS"), board) << "after run " << run << ", exit " << r.exitcode;
        }
        const long swaps = swapper.stop();
        std::printf(
            "%s: %d runs in %lld s, %ld swaps; %d exported, %d refused, %d other; the user file whole after "
            "each\n",
            c.name, run, static_cast<long long>(trying.count()), swaps, wrote, refused, other);
        EXPECT_GT(swaps, run);
        EXPECT_GT(wrote, 0);
    }
#endif
}

TEST(Attacks, NoLeftoverRemovedThatIsNotProvablyOne) {
#ifdef _WIN32
    GTEST_SKIP() << "the leftover's marks and locks are POSIX's";
#else
    enum class kind { userfile, posixlock, folder, link, stranger };
    struct Case {
        const char* name;
        kind what;
        int code;
        const char* says;
    };
    const std::string inway = "X: a file of its partial export's name is in the way, and no run left it";
    const Case cases[] = {
        {"the user file named like the partial", kind::userfile, 5, inway.c_str()},
        {"a partial held by a POSIX lock", kind::posixlock, 5,
         "X: another run is writing this export now; the last one stays until that run ends"},
        {"a folder of the partial's name", kind::folder, 5, inway.c_str()},
        {"a link of the partial's name", kind::link, 5, inway.c_str()},
        {"a file of that name no run made", kind::stranger, 5, inway.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tempdir dir;
        const std::string board = invent::inventedfile(25);
        dir.write("USER.BBS", board);
        dir.write("X", oldexport);
        const std::string partial = dir.file("X.dravik-partial");
        std::vector<std::string> args = {"-q", "-o", "X", "all"};
        int held = -1;
        switch (c.what) {
            case kind::userfile:
                dir.write("X.dravik-partial", board);
                args = {"-q", "-f", "X.dravik-partial", "-o", "X", "all"};
                break;
            case kind::posixlock: {
                // All a dead run's partial has, but a lock some process holds on it.
                dir.write("X.dravik-partial", "a part");
                ::chmod(partial.c_str(), 0600);
                (void)::setxattr(partial.c_str(), "user.vorn.partial", "1", 1, 0);
                held = ::open(partial.c_str(), O_RDWR);
                struct flock lock = {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
                break;
            }
            case kind::folder: fs::create_directory(partial); break;
            case kind::link: fs::create_symlink("USER.BBS", partial); break;
            case kind::stranger:
                dir.write("X.dravik-partial", "somebody's notes");
                ::chmod(partial.c_str(), 0600);
                break;
        }
        // The lock is a process's: the run must be another process than the one holding it.
        const runresult r = dravik(dir, args);
        if (held >= 0) ::close(held);
        EXPECT_EQ(r.exitcode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("USER.BBS"), board);
        EXPECT_EQ(dir.read("X"), oldexport);
        EXPECT_TRUE(fs::exists(fs::symlink_status(partial)));
        if (c.what == kind::userfile) {
            EXPECT_EQ(dir.read("X.dravik-partial"), board);
        }
    }
#endif
}

TEST(Attacks, NothingReplacedUnlessTheScanReadTheUserFileWhole) {
    // A user file whose reads fail with EIO from a block on, or whose record 2000 reads
    // otherwise every time, a write of the board beginning between every two looks: the
    // unattended run is an error and keeps the last export, the dialogue says so on standard
    // error and keeps what it read, as at the end of the file.
    enum class trouble { failingreads, neversettles };
    class troubledfiles final : public vorn::inputfiles {
    public:
        troubledfiles(std::string bytes, trouble kind) : bytes_(std::move(bytes)), kind_(kind) {}
        vorn::inputfileptr open(const char*, std::error_code&) override {
            file_.emplace(*this);
            return vorn::inputfileptr(&*file_);
        }

    private:
        struct file final : vorn::inputfile {
            explicit file(troubledfiles& from) : owner(&from) {}
            vorn::ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
                // The stride, then four blocks read twice; then every read fails.
                if (owner->kind_ == trouble::failingreads && ++reads > 9) return {0, {EIO, std::system_category()}};
                const std::string& b = owner->bytes_;
                const std::size_t got =
                    offset < b.size()
                        ? std::min<std::size_t>(buffer.size(), b.size() - static_cast<std::size_t>(offset))
                        : 0;
                std::copy_n(b.data() + offset, got, buffer.data());
                constexpr std::uint64_t flickering = std::uint64_t{2000} * 240;
                if (owner->kind_ == trouble::neversettles && offset <= flickering && flickering < offset + got)
                    buffer[static_cast<std::size_t>(flickering - offset)] =
                        static_cast<std::uint8_t>('A' + ++reads % 26);
                return {got, {}};
            }
            std::optional<std::uint64_t> size() override { return owner->bytes_.size(); }
            std::optional<std::uint64_t> changestamp() override { return ++stamp; }
            void release() noexcept override {}
            troubledfiles* owner;
            int reads = 0;
            std::uint64_t stamp = 0;
        };
        std::string bytes_;
        trouble kind_;
        std::optional<file> file_;
    };

    struct Case {
        trouble kind;
        int code;
        std::string reason;
    };
    const Case cases[] = {
        {trouble::failingreads, 5, vorntest::reason({EIO, std::system_category()})},
        {trouble::neversettles, 100, "a record kept changing while it was read"},
    };
    const fs::path previous = fs::current_path();
    tempdir dir;
    fs::current_path(dir.path());
    for (const Case& c : cases) {
        for (bool asksnothing : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.reason << (asksnothing ? ", a run that asks nothing" : ", the dialogue"));
            dir.write("users.csv", oldexport);
            troubledfiles files(invent::inventedfile(3000), c.kind);
            vorntest::userfilesfrom source(files);
            vorntest::memsink screen, errors;
            vorntest::memsource keyboard("\n");
            const vorn::diagnostics diag("dravik", errors);
            vorn::runsettings run;
            run.diag = &diag;
            run.output = "users.csv";
            if (asksnothing) run.operand = "all";
            const int code = vorntest::runinprocess(vorntest::dravik, keyboard, screen, vorn::osoutputfiles(), run);
            EXPECT_FALSE(fs::exists(dir.file("users.csv.dravik-partial")));
            EXPECT_NE(errors.text.find("dravik: USER.BBS: " + c.reason), std::string::npos) << errors.text;
            if (asksnothing) {
                EXPECT_EQ(code, c.code);
                EXPECT_EQ(dir.read("users.csv"), oldexport);
            } else {
                EXPECT_EQ(code, 0);
                const auto rows = vorntest::readcsv(dir.read("users.csv").value_or(""));
                ASSERT_TRUE(rows);
                EXPECT_GT(rows->size(), 1u);
                EXPECT_LT(rows->size(), 3001u);
            }
        }
    }
    fs::current_path(previous);
}

// A board that writes eight records in turn, each for a second and a half from the moment the
// reader first meets it, then leaves it be: each record settles in time on its own, but one after
// another they would hold a run for twelve seconds. A run that asks nothing ends within its
// time to try (five seconds unless given), error 100, the last export kept.
TEST(Attacks, TheTimeToTryBoundsRecordsSettlingOneAfterAnother) {
    using clock = std::chrono::steady_clock;
    // The records, far enough apart to lie in blocks of their own, so that the reader meets them
    // one after another.
    constexpr std::uint64_t first = 10, apart = 300;
    constexpr std::size_t count = 8;
    class slowrecords final : public vorn::inputfiles {
    public:
        explicit slowrecords(std::string bytes) : bytes_(std::move(bytes)) {}
        vorn::inputfileptr open(const char*, std::error_code&) override {
            file_.emplace(*this);
            return vorn::inputfileptr(&*file_);
        }

    private:
        struct file final : vorn::inputfile {
            explicit file(slowrecords& from) : owner(&from) {}
            vorn::ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
                const std::string& b = owner->bytes_;
                const std::size_t got =
                    offset < b.size()
                        ? std::min<std::size_t>(buffer.size(), b.size() - static_cast<std::size_t>(offset))
                        : 0;
                std::copy_n(b.data() + offset, got, buffer.data());
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint64_t at = (first + i * apart) * 240;
                    if (at < offset || at >= offset + got) continue;
                    auto& met = owner->met_[i];
                    if (!met) met = clock::now();
                    if (clock::now() - *met < std::chrono::milliseconds(1500)) {
                        buffer[static_cast<std::size_t>(at - offset)] =
                            static_cast<std::uint8_t>('A' + ++owner->stamp_ % 26);
                    }
                }
                return {got, {}};
            }
            std::optional<std::uint64_t> size() override { return owner->bytes_.size(); }
            std::optional<std::uint64_t> changestamp() override { return owner->stamp_; }
            void release() noexcept override {}
            slowrecords* owner;
        };
        std::string bytes_;
        std::array<std::optional<clock::time_point>, count> met_{};
        std::uint64_t stamp_ = 0;
        std::optional<file> file_;
    };

    const fs::path previous = fs::current_path();
    tempdir dir;
    fs::current_path(dir.path());
    dir.write("users.csv", oldexport);
    slowrecords files(invent::inventedfile(2500));
    vorntest::userfilesfrom source(files);
    vorntest::memsink screen, errors;
    vorntest::memsource keyboard("");
    const vorn::diagnostics diag("dravik", errors);
    vorn::runsettings run;
    run.diag = &diag;
    run.output = "users.csv";
    run.operand = "all";
    const auto start = clock::now();
    const int code = vorntest::runinprocess(vorntest::dravik, keyboard, screen, vorn::osoutputfiles(), run);
    const auto took = clock::now() - start;
    fs::current_path(previous);
    EXPECT_EQ(code, 100);
    EXPECT_NE(errors.text.find("a record kept changing while it was read"), std::string::npos) << errors.text;
    EXPECT_LT(took, std::chrono::seconds(9));  // five to try, and what a last look takes
    EXPECT_EQ(dir.read("users.csv"), oldexport);
    EXPECT_FALSE(fs::exists(dir.file("users.csv.dravik-partial")));
}

TEST(Attacks, TheUserFileOpensOnceBeforeTheExportIsTouched) {
#ifdef _WIN32
    GTEST_SKIP() << "a limit on open files is POSIX's";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers' run time needs descriptors of its own (a pipe to check memory)";
#endif
#endif
    // Standard streams, the user file and the export's folder take five descriptors: the
    // partial export finds none. Two descriptors the tests inherited (as under /usr/bin/time -o)
    // are none of the program's.
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(30));
    dir.write("users.csv", oldexport);
    const int inherited[] = {::dup(2), ::dup(2)};
    vorntest::runoptions options;
    options.openfileslimit = 5;
    const runresult r = dravik(dir, {"-q", "-o", "users.csv", "all"}, options);
    for (int fd : inherited) ::close(fd);
    EXPECT_EQ(r.exitcode, 4) << r.err;
    EXPECT_EQ(dir.read("users.csv"), oldexport);
    EXPECT_FALSE(fs::exists(dir.file("users.csv.dravik-partial")));
#endif
}

TEST(Attacks, StandardOutputByAnyNameIsWrittenInPlaceOrRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "/dev/stdout and pipes of the harness are POSIX's";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(30));
    const std::string expected = dravik(dir, {"-o", "-", "all"}).out;
    ASSERT_FALSE(expected.empty());
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        vorntest::liveprogram run(DRAVIK_PATH, dir.path(), {.args = {"-q", "-o", name, "all"}});
        const runresult r = run.finish(60s);
        EXPECT_EQ(r.exitcode, 0);
        EXPECT_EQ(r.out, expected);
    }
    // Into a regular file, console and export would write over each other: refused, as the
    // dialogue's USER.CSV is when it is standard output.
    dir.write("out.csv", oldexport);
    vorntest::runoptions options;
    options.output_to = dir.file("out.csv");
    runresult r = dravik(dir, {"-q", "-o", "/dev/stdout", "all"}, options);
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_EQ(dir.read("out.csv"), oldexport);
    // The dialogue's console goes to its file, as the shell asked, and no export with it.
    dir.write("USER.CSV", "");
    options.output_to = dir.file("USER.CSV");
    options.input = "\n";
    r = dravik(dir, {}, options);
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_EQ(dir.read("USER.CSV").value_or("").find("NAME,CITY"), std::string::npos);
#endif
}

TEST(Attacks, TheLongestNameAndTheOldExportsOwnerAndAttributes) {
#ifdef _WIN32
    GTEST_SKIP() << "owners, modes and extended attributes are POSIX's";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(30));
    const std::string longest(255, 'n');
    EXPECT_EQ(dravik(dir, {"-q", "-o", longest, "all"}).exitcode, 0);
    EXPECT_GT(dir.read(longest).value_or("").size(), 1000u);
    EXPECT_EQ(dravik(dir, {"-q", "-o", longest, "all"}).exitcode, 0);

    dir.write("users.csv", oldexport);
    const std::string path = dir.file("users.csv");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = vorntest::runningasroot();
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 8), 0);  // nobody, and the group mail
    }
    const bool attributes = ::setxattr(path.c_str(), "user.origin", "board", 5, 0) == 0;
    struct stat before = {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(dravik(dir, {"-q", "-o", "users.csv", "all"}).exitcode, 0);
    struct stat after = {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written over
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 5);
        EXPECT_EQ(std::string(value), "board");
        EXPECT_LT(::getxattr(path.c_str(), "user.vorn.partial", value, sizeof value), 0);
    }
    if (!root) std::printf("not root: the owner kept is the caller's own\n");
    if (!attributes) std::printf("this file system keeps no extended attributes: not checked\n");

    // A read-only export is refused, as the dialogue refuses to write it in place.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    if (root) {
        ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    }
    vorntest::runoptions options;
    options.unprivileged = true;
    const std::string kept = *dir.read("users.csv");
    const runresult r = dravik(dir, {"-q", "-o", "users.csv", "all"}, options);
    if (r.unprivileged_unavailable) GTEST_SKIP() << "no unprivileged user can run the programs here";
    EXPECT_EQ(r.exitcode, 5) << r.err;
    EXPECT_EQ(dir.read("users.csv"), kept);
#endif
}

TEST(Attacks, EveryRunFitsA48KiBStack) {
#ifdef _WIN32
    GTEST_SKIP() << "a stack limit is set with POSIX's setrlimit";
#else
    if (vorntest::programswrapped()) GTEST_SKIP() << "the limit would hold the emulator or valgrind, not the program";
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(300));
    fs::create_directory(dir.file("exp"));
    fs::create_symlink("exp/users.csv", dir.file("latest.csv"));
    struct Case {
        const char* path;
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        {DRAVIK_PATH, {"-q", "-o", "latest.csv", "all"}, ""},
        {DRAVIK_PATH, {}, "\n"},
        {DRAVIK_PATH, {"-F", "sql", "-o", "-", "A"}, ""},
        {PELLOM_PATH, {"all"}, ""},
        {SARNET_PATH, {"--name=nobody"}, ""},
        {SARNET_PATH, {}, "12\n"},
        {DRAVIK_PATH, {"--help"}, ""},
    };
    for (const Case& c : cases) {
        vorntest::runoptions options;
        options.args = c.args;
        options.input = c.input;
        options.stacklimit = 48 * 1024;
        const runresult r = vorntest::runbuilt(c.path, dir, options);
        EXPECT_EQ(r.signal, 0) << c.path << " " << (c.args.empty() ? "" : c.args[0]);
        EXPECT_LE(r.exitcode, 1) << c.path;
    }
#endif
}

// A shared folder, sticky and open to all as /tmp is: another user's link planted at the
// export's name is not followed, another user's file there not taken over (its owner and mode
// never passed on), whether the export replaces it or is written in place as the dialogue's
// USER.CSV; the runner's own link or file there is used as anywhere else.
TEST(Attacks, AnotherUsersLinkOrFileInASharedFolderIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "sticky folders and owners are POSIX's";
#else
    if (!vorntest::runningasroot()) GTEST_SKIP() << "planting another user's file needs root";
    constexpr uid_t nobody = 65534;
    enum class planted { otherslink, othersfile, ownlink, ownfile };
    struct Case {
        const char* name;
        planted what;
        bool refused;
    };
    const Case cases[] = {
        {"another user's link", planted::otherslink, true},
        {"another user's file", planted::othersfile, true},
        {"the runner's own link", planted::ownlink, false},
        {"the runner's own file", planted::ownfile, false},
    };
    const std::vector<std::string> ways[] = {{"-q", "-o", "USER.CSV", "all"}, {"-q"}};
    for (const std::vector<std::string>& args : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (args.size() == 1 ? ", the dialogue" : ", -o"));
            tempdir shared, elsewhere;
            ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
            const std::string board = invent::inventedfile(30);
            shared.write("USER.BBS", board);
            const std::string victim = elsewhere.file("victim");
            elsewhere.write("victim", oldexport);
            const std::string name = shared.file("USER.CSV");
            if (c.what == planted::otherslink || c.what == planted::ownlink) {
                fs::create_symlink(victim, name);
                if (c.what == planted::otherslink) {
                    ASSERT_EQ(::lchown(name.c_str(), nobody, nobody), 0);
                }
            } else {
                shared.write("USER.CSV", oldexport);
                ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
                if (c.what == planted::othersfile) {
                    ASSERT_EQ(::chown(name.c_str(), nobody, nobody), 0);
                }
            }
            vorntest::runoptions options;
            options.input = "\n";
            const runresult r = dravik(shared, args, options);
            const std::string& written = c.what == planted::otherslink || c.what == planted::ownlink ? victim : name;
            struct stat after = {};
            ASSERT_EQ(::lstat(name.c_str(), &after), 0);
            if (c.refused) {
                EXPECT_EQ(r.exitcode, 5) << r.err;
                EXPECT_NE(r.err.find("dravik: USER.CSV: is another user's link or file in a folder others can write"),
                          std::string::npos)
                    << r.err;
                EXPECT_EQ(vorntest::readfile(written), oldexport);
                EXPECT_EQ(after.st_uid, nobody);
                EXPECT_EQ(vorntest::readfile(victim), oldexport);
            } else {
                EXPECT_EQ(r.exitcode, 0) << r.err;
                EXPECT_NE(vorntest::readfile(written).value_or("").find("NAME,CITY"), std::string::npos);
            }
            EXPECT_EQ(shared.read("USER.BBS"), board);
            EXPECT_EQ(std::distance(fs::directory_iterator(shared.path()), fs::directory_iterator()), 2);
        }
    }
    // Another user's link on the way, to a folder: not followed either.
    tempdir shared, elsewhere;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    shared.write("USER.BBS", invent::inventedfile(30));
    elsewhere.write("USER.CSV", oldexport);
    fs::create_symlink(elsewhere.path(), shared.file("exports"));
    ASSERT_EQ(::lchown(shared.file("exports").c_str(), nobody, nobody), 0);
    const runresult r = dravik(shared, {"-q", "-o", "exports/USER.CSV", "all"});
    EXPECT_EQ(r.exitcode, 5) << r.err;
    EXPECT_EQ(elsewhere.read("USER.CSV"), oldexport);
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
#endif
}

}  // namespace
