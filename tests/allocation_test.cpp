// The programs allocate nothing while they run: every buffer they use is static or on the
// stack, so a small memory limit cannot stop them half way. Each program's main, as main runs
// it, runs in a child process whose every call of malloc and its kin is counted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <span>
#include <vector>

#include "frame/program.h"
#include "harness/programrun.h"
#include "invent/invent.h"
#include "support/programs.h"

#if !defined(VORN_SANITIZED) && !defined(VORN_STATIC_TESTS)
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void count() {
    if (counting) ++allocations;
}
}  // namespace

// glibc's allocator under its own names; the definitions below take the place of the usual
// ones for the whole process, and pass every call on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
void* memalign(std::size_t alignment, std::size_t size);  // glibc's own, not in <cstdlib>

void* malloc(std::size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* block, std::size_t size) {
    count();
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    count();
    *block = __libc_memalign(alignment, size);
    return *block ? 0 : ENOMEM;
}
void free(void* block) { __libc_free(block); }
}

namespace {

// Runs the program's main as main does, with the answer on standard input, and returns how
// many allocations it made.
long allocationsof(const vorntest::program& which, const std::string& answer, const vorntest::tempdir& dir,
                   std::span<const char* const> args = {}) {
    if (::chdir(dir.path().c_str()) != 0) return -1;
    dir.write("answer.txt", answer);
    const int in = ::open("answer.txt", O_RDONLY);
    const int out = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) return -1;
    ::close(in);
    ::close(out);
    counting = true;
    const int code = which.main(args);
    counting = false;
    return code == 0 ? allocations.load() : -1;
}

}  // namespace
#endif

namespace {

TEST(Allocation, NoneWhileTheProgramsRun) {
#if defined(VORN_SANITIZED)
    GTEST_SKIP() << "the sanitizers keep an allocator of their own, so calls cannot be counted here";
#elif defined(VORN_STATIC_TESTS)
    GTEST_SKIP() << "a statically linked test cannot count the C library's allocations; the other builds do";
#else
    vorntest::tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(3000));
    const std::pair<const vorntest::program&, const char*> runs[] = {
        {vorntest::sarnet, "17\n"}, {vorntest::pellom, "\n"}, {vorntest::dravik, "\n"}, {vorntest::dravik, "X\n"}};
    for (const auto& [which, answer] : runs) {
        EXPECT_EXIT(::_exit(allocationsof(which, answer, dir) == 0 ? 0 : 1), testing::ExitedWithCode(0), "")
            << which.name << ", answer " << answer;
    }
    // The runs did their work: the last one, an export, left its console and USER.CSV.
    const std::string console = dir.read("console.txt").value_or("");
    EXPECT_NE(console.find(" users scanned, \r\n"), std::string::npos);
    EXPECT_EQ(dir.read("USER.CSV").value_or("").substr(0, 5), "NAME,");

    // Nor the exports of lines in every format, each replacing its file or to standard output.
    using line = std::vector<const char*>;
    for (const line& args : {line{"all"}, line{"-F", "jsonl", "all"}, line{"-F", "sql", "all"},
                             line{"-F", "jsonl", "-o", "-", "all"}, line{"--utf8", "-o", "OUT.CSV", "X"}}) {
        EXPECT_EXIT(::_exit(allocationsof(vorntest::dravik, "", dir, args) == 0 ? 0 : 1), testing::ExitedWithCode(0),
                    "")
            << "dravik " << args[0] << " ... " << args.back();
    }
    EXPECT_NE(dir.read("USER.SQL").value_or("").find("INSERT INTO"), std::string::npos);
    EXPECT_NE(dir.read("OUT.CSV").value_or("").find("NAME,"), std::string::npos);
#endif
}

}  // namespace
