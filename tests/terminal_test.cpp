// The programs on a terminal (a pseudo-terminal): texts from the user file are shown as the
// board showed them, and no byte of them reaches the terminal as a control character; the
// console goes out line by line; Ctrl-C leaves one "^C". The same texts redirected are the
// stored bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "harness/programrun.h"
#include "invent/invent.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorntest::tempdir;

// A program whose chosen standard streams are a terminal, under a UTF-8 or a C locale.
class onterminal {
public:
    struct streams {
        bool input = false;  // else /dev/null
        bool output = true;  // else a pipe nobody reads
        bool error = false;  // else /dev/null
    };

    onterminal(const std::string& program, const tempdir& dir, const std::vector<std::string>& args,
               const std::string& lang, streams on) {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        // An argument "@pty" names the terminal by its own device's name.
        std::vector<std::string> words = args;
        for (std::string& word : words)
            if (word == "@pty") word = ::ttyname(slave);
        termios settings = {};
        ::tcgetattr(slave, &settings);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the program's bytes, untranslated
        settings.c_lflag |= ISIG | ECHO | ECHOCTL | ICANON;
        ::tcsetattr(slave, TCSANOW, &settings);
        int blocked[2];
        if (::pipe(blocked) != 0) throw std::runtime_error("pipe failed");
        const vorntest::preparedexec command(program, words, {{"LANG", lang}}, {"LC_ALL", "LC_CTYPE"});
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(on.input ? slave : null, 0);
            ::dup2(on.output ? slave : blocked[1], 1);
            ::dup2(on.error ? slave : null, 2);
            if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
            command.run();
        }
        ::close(slave);
        ::close(blocked[1]);
        blocked_ = blocked[0];
    }
    ~onterminal() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        ::close(blocked_);
    }

    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
    // Waits until the program waits for something: input, or room on the terminal.
    bool waitasleep(std::chrono::milliseconds timeout) const { return vorntest::waitasleep(pid_, timeout); }
    void signal(int sig) { ::kill(pid_, sig); }
    // Whether the program ended within the time, its terminal never read.
    bool endswithin(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Reads what the terminal shows until text appears or the time runs out.
    bool waitfor(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (shown_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            readsome(10);
        }
        return true;
    }
    // Reads until the program has ended and closed the terminal.
    const std::string& untilend() {
        for (int i = 0; i < 2000 && readsome(10) >= 0;) {
        }
        return shown_;
    }
    const std::string& shown() const { return shown_; }

private:
    int readsome(int wait_ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, wait_ms) <= 0) return 0;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);  // EIO once the program is gone
        if (n > 0) shown_.append(buffer, static_cast<std::size_t>(n));
        return n > 0 ? 0 : -1;
    }

    int master_ = -1;
    int blocked_ = -1;
    pid_t pid_ = -1;
    std::string shown_;
};

// A caller who chose a name that is a terminal command, control bytes and the board's letters.
std::string hostileboard() {
    invent::storeduser u;
    u.name = "\x1B[1A\x1B[2KEVIL\x07";
    u.city = "J\x81RGEN \x94\xE1\x7F";
    u.alias = "\x1B]0;TITLE\x07";
    return invent::buildfile({u}, 12);
}

TEST(Terminal, BoardTextsAreShownNotObeyed) {
    struct Case {
        const char* lang;
        std::vector<std::string> args;
        std::string name, city, alias;  // as the terminal is to get them
    };
    const Case cases[] = {
        {"C.UTF-8",
         {"0"},
         "\xE2\x86\x90[1A\xE2\x86\x90[2KEVIL\xE2\x80\xA2",
         "J\xC3\xBCRGEN \xC3\xB6\xC3\x9F\xE2\x8C\x82",
         "\xE2\x86\x90]0;TITLE\xE2\x80\xA2"},
        {"de_DE.utf8",
         {"0"},
         "\xE2\x86\x90[1A\xE2\x86\x90[2KEVIL\xE2\x80\xA2",
         "J\xC3\xBCRGEN \xC3\xB6\xC3\x9F\xE2\x8C\x82",
         "\xE2\x86\x90]0;TITLE\xE2\x80\xA2"},
        {"C", {"0"}, "?[1A?[2KEVIL?", "J?RGEN ???", "?]0;TITLE?"},
        {"C",
         {"--utf8", "0"},
         "\xE2\x86\x90[1A\xE2\x86\x90[2KEVIL\xE2\x80\xA2",
         "J\xC3\xBCRGEN \xC3\xB6\xC3\x9F\xE2\x8C\x82",
         "\xE2\x86\x90]0;TITLE\xE2\x80\xA2"},
    };
    for (const Case& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", hostileboard());
        onterminal sarnet(SARNET_PATH, dir, c.args, c.lang, {});
        const std::string& shown = sarnet.untilend();
        EXPECT_NE(shown.find("          Name: " + c.name + "\r\n"), std::string::npos) << c.lang;
        EXPECT_NE(shown.find("          City: " + c.city + "\r\n"), std::string::npos) << c.lang;
        EXPECT_NE(shown.find("         Alias: " + c.alias + "\r\n"), std::string::npos) << c.lang;
        for (char c0 : shown) EXPECT_TRUE(c0 == '\r' || c0 == '\n' || static_cast<unsigned char>(c0) >= 0x20) << c.lang;
        // The listings' name lines, the name and the city as one user's name, in the same form.
        std::vector<std::string> listing(c.args.begin(), c.args.end() - 1);
        listing.push_back("all");
        for (const bool city : {false, true}) {
            invent::storeduser u;
            u.name = city ? "J\x81RGEN \x94\xE1\x7F" : "\x1B[1A\x1B[2KEVIL\x07";
            tempdir board;
            board.write("USER.BBS", invent::buildfile({u}, 12));
            onterminal pellom(PELLOM_PATH, board, listing, c.lang, {});
            EXPECT_NE(pellom.untilend().find("          Name: " + (city ? c.city : c.name) + "\r\n"), std::string::npos)
                << c.lang << (city ? ", the city's letters" : ", the escapes");
        }
    }

    // The same texts redirected are the bytes as stored.
    tempdir dir;
    dir.write("USER.BBS", hostileboard());
    vorntest::runoptions options;
    options.args = {"0"};
    const vorntest::runresult piped = vorntest::runbuilt(SARNET_PATH, dir, options);
    EXPECT_NE(piped.out.find("          Name: \x1B[1A\x1B[2KEVIL\x07\r\n"), std::string::npos);
    EXPECT_NE(piped.out.find("          City: J\x81RGEN \x94\xE1\x7F\r\n"), std::string::npos);
}

// Every export format on a terminal, in a locale that takes UTF-8 and in one that does not: no
// control byte of C0 or C1 reaches it, and in the C locale no byte past ASCII at all (an 8-bit
// terminal takes 0x9B, found in the UTF-8 of the box letter 0xBE, for a control).
// The export's names for the terminal it is on: standard output, the run's terminal, standard
// output by its names, and the terminal's own device.
const char* const terminalnames[] = {"-", "/dev/tty", "/dev/stdout", "/proc/self/fd/1", "@pty"};

TEST(Terminal, EveryExportFormatIsSafeOnATerminalByAnyNameInEveryLocale) {
    invent::storeduser u;
    u.name = "\x1B[2J\xBE\x9B BOX";
    u.city =
        "\x9B"
        "6n";
    for (const char* lang : {"C", "C.UTF-8"}) {
        for (const char* format : {"csv", "jsonl", "sql"}) {
            for (const char* name : terminalnames) {
                SCOPED_TRACE(std::string(lang) + ", " + format + ", -o " + name);
                tempdir dir;
                dir.write("USER.BBS", invent::buildfile({u}, 12));
                onterminal dravik(DRAVIK_PATH, dir, {"-q", "-F", format, "-o", name, "all"}, lang, {});
                const std::string& shown = dravik.untilend();
                EXPECT_NE(shown.find("BOX"), std::string::npos);
                const bool utf8 = std::string(lang) == "C.UTF-8";
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    const auto b = static_cast<unsigned char>(shown[i]);
                    EXPECT_TRUE(b == '\r' || b == '\n' || (b >= 0x20 && b != 0x7F)) << "byte " << int(b) << " at " << i;
                    // The board's texts in a locale without UTF-8: ASCII alone. (The SQL file's own
                    // guard holds the two bytes of an é, which no terminal takes for a control.)
                    if (!utf8 && std::string(format) != "sql") {
                        EXPECT_LT(b, 0x80) << "byte " << int(b) << " at " << i;
                    }
                    if (!utf8) {
                        EXPECT_FALSE(b >= 0x80 && b <= 0x9F) << "a C1 control " << int(b) << " at " << i;
                    }
                    // A byte 0x80-0x9F in UTF-8 is a continuation, never a character of its own.
                    if (utf8 && b >= 0x80 && b <= 0x9F) {
                        EXPECT_TRUE(i > 0 && static_cast<unsigned char>(shown[i - 1]) >= 0x80);
                    }
                }
            }
        }
    }
}

// A spreadsheet or a page is no text for a terminal: sent to one by any name, it is refused
// before anything is read or written, and nothing of it reaches the terminal.
TEST(Terminal, SpreadsheetAndPageAreNeverWrittenToATerminal) {
    for (const auto& [format, mark] : {std::pair{"xlsx", "PK"}, std::pair{"html", "<!DOCTYPE"}}) {
        for (const char* name : terminalnames) {
            SCOPED_TRACE(std::string(format) + ", -o " + name);
            tempdir dir;
            dir.write("USER.BBS", hostileboard());
            onterminal dravik(DRAVIK_PATH, dir, {"-F", format, "-o", name, "all"}, "C.UTF-8", {.error = true});
            const std::string& shown = dravik.untilend();
            EXPECT_NE(shown.find(std::string("dravik: -F ") + format + " writes no terminal"), std::string::npos)
                << shown;
            EXPECT_EQ(shown.find(mark), std::string::npos);
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        }
    }
}

// A terminal that nobody reads (stopped, or its window gone to sleep): the program's writes to
// it wait; one signal ends it within about a second all the same, whenever it comes. A wait of a
// second for each of its writes would take far longer than the bound, which leaves a busy
// machine time to spare.
TEST(Terminal, OneSignalEndsAProgramWhoseTerminalNobodyReads) {
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(20000));
    int ended = 0, runs = 0;
    long long slowest = 0;
    for (int sig : {0, SIGINT, SIGTERM}) {  // 0: Ctrl-C typed on the terminal
        for (int run = 0; run < 5; ++run, ++runs) {
            onterminal dravik(DRAVIK_PATH, dir, {"-o", "-", "all"}, "C.UTF-8",
                              {.input = true, .output = true, .error = true});
            ASSERT_TRUE(dravik.waitasleep(std::chrono::seconds(60)));  // its writes wait
            if (sig == 0) {
                dravik.type("\x03");
            } else {
                dravik.signal(sig);
            }
            const auto start = std::chrono::steady_clock::now();
            if (dravik.endswithin(std::chrono::seconds(10))) ++ended;
            slowest = std::max<long long>(
                slowest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                             .count());
        }
    }
    std::printf("%d of %d runs ended within 10 s of one signal, the slowest in %lld ms\n", ended, runs, slowest);
    EXPECT_EQ(ended, runs);
}

TEST(Terminal, CtrlCLeavesOneCaret) {
    tempdir dir;
    dir.write("USER.BBS", hostileboard());
    for (const char* program : {PELLOM_PATH, DRAVIK_PATH}) {
        onterminal live(program, dir, {}, "C.UTF-8", {.input = true});
        ASSERT_TRUE(live.waitfor("List what key? ", 60s)) << program;
        ASSERT_TRUE(live.waitasleep(60s)) << program;  // it waits for the answer
        live.type("\x03");                             // the terminal shows ^C and sends SIGINT
        EXPECT_EQ(live.untilend(), "List what key? ^C\r\n") << program;
    }
}

TEST(Terminal, ConsoleGoesOutLineByLine) {
    // dravik writes its export to a pipe nobody reads, so it soon waits; the names it showed
    // before must already be on the terminal, not held in a buffer.
    tempdir dir;
    std::vector<invent::storeduser> users;
    for (std::uint32_t n = 0; n < 5000; ++n) users.push_back(invent::inventuser(n));
    dir.write("USER.BBS", invent::buildfile(users, 12));
    onterminal dravik(DRAVIK_PATH, dir, {"-o", "-", "all"}, "C.UTF-8", {.output = false, .error = true});
    EXPECT_TRUE(dravik.waitfor("          Name: ", 60s));
    ASSERT_TRUE(dravik.waitasleep(60s));  // it waits for the reader of its export
    dravik.waitfor("never", 100ms);
    EXPECT_EQ(dravik.shown().find("users scanned"), std::string::npos);  // still waiting for its reader
}

}  // namespace
