// The layers hold: every include of the libraries and the programs goes down an allowed edge,
// the operating system's headers are included by the platform layer's system files alone, no
// program reaches the platform layer, the pure code reaches nothing that reads or writes, and
// the README's layout table says what this test's table says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "harness/programrun.h"

namespace {

namespace fs = std::filesystem;

// Each layer, by folder, and the layers it may include.
const std::map<std::string, std::set<std::string>> allowed = {
    {"lib/base", {}},
    {"lib/cli", {"base"}},
    {"lib/io", {"base"}},
    {"lib/platform", {"io", "base"}},
    {"lib/runtime", {"platform", "io", "base"}},
    {"lib/frame", {"runtime", "platform", "cli", "io", "base"}},
    {"lib/vornuser", {"platform", "io", "base"}},
    {"lib/vornaccess", {}},
    {"lib/vornmisc", {"base"}},
    {"lib/zip", {}},
    {"tools/common", {"frame", "runtime", "vornuser", "cli", "io", "base"}},
    {"tools/sarnet", {"common", "frame", "runtime", "vornuser", "io", "base"}},
    {"tools/pellom", {"common", "frame", "runtime", "vornuser", "io", "base"}},
    {"tools/dravik", {"common", "frame", "runtime", "vornuser", "vornaccess", "vornmisc", "zip", "io", "base"}},
};

// Code that neither reads nor writes, and must reach nothing that does: the files of the
// libraries the build marks pure (vorn_pure).
bool ispure(const std::string& file) {
    static const std::set<std::string> pure = [] {
        std::set<std::string> files;
        std::istringstream list(VORN_PURE_FILES);
        for (std::string name; std::getline(list, name, ',');) files.insert(name);
        return files;
    }();
    return pure.count(file) > 0;
}

// The platform layer's own files, which only it includes, and its system files, the only ones
// that include the operating system's headers.
bool isplatforminternal(const std::string& file) {
    return std::regex_match(file, std::regex("lib/platform/[a-z0-9]+/.*"));
}
bool issystemfile(const std::string& file) {
    return std::regex_match(file, std::regex("lib/platform/(posix|win32)/.*"));
}

struct sourcefile {
    std::vector<std::string> local;   // "layer/file.h" includes, as files of the tree
    std::vector<std::string> system;  // <...> includes that name an operating-system header
};

// The headers of the libraries built from third_party, and the one file that may include each:
// the writer that uses it, so that nothing else comes to lean on it.
const std::map<std::string, std::string> libraryheaders = {
    {"zlib.h", "lib/zip/zipwriter.cpp"},
};

// Whether an angled include reaches the operating system: a system header (<unistd.h>,
// <sys/stat.h>, <windows.h>) or a standard header that reads, writes, waits or asks the system
// for what only it has (files, streams, threads, clocks that sleep, randomness, signals). The
// compiler's headers of the machine's vector instructions reach nothing.
bool reachesthesystem(const std::string& header) {
    static const std::set<std::string> instructions = {"emmintrin.h"};
    if (instructions.count(header) > 0) return false;
    static const std::set<std::string> standard = {
        "filesystem", "fstream", "iostream",           "istream", "ostream", "cstdio", "random", "thread",
        "future",     "mutex",   "condition_variable", "csignal", "ctime"};
    return std::regex_match(header, std::regex(".*\\.h|sys/.*")) || standard.count(header) > 0;
}

std::string layerof(const std::string& file) {
    const std::size_t first = file.find('/'), second = file.find('/', first + 1);
    return file.substr(0, second);
}

// The file of the tree an include names: lib/<layer>/... or tools/<program>/...; the version
// header and the page's assets are made from their templates.
std::string fileof(const std::string& include, const fs::path& root) {
    if (include == "frame/version.h") return "lib/frame/version.h.in";
    if (include == "dravik/formats/htmlassets.h") return "tools/dravik/formats/htmlassets.h.in";
    for (const char* top : {"lib/", "tools/"})
        if (fs::exists(root / (top + include))) return top + include;
    return "";
}

std::map<std::string, sourcefile> readtree(const fs::path& root) {
    std::map<std::string, sourcefile> files;
    const std::regex local("^\\s*#\\s*include\\s+\"([^\"]+)\"");
    const std::regex angled("^\\s*#\\s*include\\s+<([^>]+)>");
    // <chrono>'s clocks read the system's time: a read of one counts as the system's header.
    const std::regex clockread("\\b(steady_clock|system_clock|high_resolution_clock)::now\\s*\\(");
    for (const char* top : {"lib", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string name = fs::relative(entry.path(), root).generic_string();
            if (!std::regex_match(name, std::regex(".*\\.(h|cpp|h\\.in)"))) continue;
            sourcefile& file = files[name];
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (std::regex_search(line, m, local)) {
                    const std::string target = fileof(m[1], root);
                    EXPECT_NE(target, "") << name << " includes \"" << m[1] << "\", which is no file of the tree";
                    if (!target.empty()) file.local.push_back(target);
                } else if (std::regex_search(line, m, clockread)) {
                    file.system.push_back("chrono's " + m[1].str());
                } else if (std::regex_search(line, m, angled) && reachesthesystem(m[1])) {
                    const auto library = libraryheaders.find(m[1]);
                    if (library == libraryheaders.end()) {
                        file.system.push_back(m[1]);
                    } else {
                        EXPECT_EQ(name, library->second) << name << " includes <" << m[1] << ">";
                    }
                }
            }
        }
    }
    return files;
}

// Every file that file reaches through its includes.
std::set<std::string> reach(const std::map<std::string, sourcefile>& files, const std::string& file) {
    std::set<std::string> seen;
    std::vector<std::string> next = {file};
    while (!next.empty()) {
        const std::string at = next.back();
        next.pop_back();
        const auto found = files.find(at);
        if (found == files.end()) continue;
        for (const std::string& included : found->second.local)
            if (seen.insert(included).second) next.push_back(included);
    }
    return seen;
}

class Layering : public ::testing::Test {
protected:
    const fs::path root{SOURCE_DIR};
    const std::map<std::string, sourcefile> files = readtree(root);
};

TEST_F(Layering, EveryIncludeGoesDownAnAllowedEdge) {
    ASSERT_GT(files.size(), 50u);
    for (const auto& [name, file] : files) {
        const std::string layer = layerof(name);
        const auto edges = allowed.find(layer);
        ASSERT_NE(edges, allowed.end()) << name << " is in no layer of the table";
        for (const std::string& included : file.local) {
            const std::string target = layerof(included);
            const std::string short_target = target.substr(target.find('/') + 1);
            EXPECT_TRUE(target == layer || edges->second.count(short_target))
                << name << " includes " << included << ": " << layer << " may not include " << target;
            EXPECT_TRUE(!isplatforminternal(included) || layer == "lib/platform")
                << name << " includes the platform layer's own " << included;
        }
        for (const std::string& header : file.system) {
            // The standard library's way to the system is the platform layer's to take, on both
            // systems' sides and in what they share; a system's own headers, its side's alone.
            const bool standard = header.find('.') == std::string::npos && header.find('/') == std::string::npos &&
                                  header.find(' ') == std::string::npos;
            const bool clock = header.rfind("chrono's ", 0) == 0;
            EXPECT_TRUE(issystemfile(name) || ((standard || clock) && isplatforminternal(name)))
                << name << (clock ? " reads the system's time through " : " includes the system's <") << header
                << (clock ? "" : ">");
        }
    }
}

// The check itself: an include of the system planted in a program and in a pure library is
// found, as the system's, in the file that has it.
TEST(LayeringCheck, FindsAPlantedIncludeOfTheSystem) {
    vorntest::tempdir tree;
    fs::create_directories(tree.file("tools/dravik"));
    fs::create_directories(tree.file("lib/base"));
    tree.write("tools/dravik/planted.cpp",
               "#include <cstdint>\n#include <fstream>\nauto t = std::chrono::steady_clock::now();\n");
    tree.write("lib/base/planted.h", "#include <array>\n#include <random>\n#include <unistd.h>\n");
    const std::map<std::string, sourcefile> planted = readtree(tree.path());
    EXPECT_EQ(planted.at("tools/dravik/planted.cpp").system,
              (std::vector<std::string>{"fstream", "chrono's steady_clock"}));
    EXPECT_EQ(planted.at("lib/base/planted.h").system, (std::vector<std::string>{"random", "unistd.h"}));
}

TEST_F(Layering, NoProgramReachesThePlatformLayer) {
    for (const auto& [name, file] : files) {
        if (name.rfind("tools/", 0) != 0) continue;
        for (const std::string& reached : reach(files, name))
            EXPECT_NE(layerof(reached), "lib/platform") << name << " reaches " << reached;
    }
}

TEST_F(Layering, PureCodeReachesOnlyPureCode) {
    int pure = 0;
    for (const auto& [name, file] : files) {
        if (!ispure(name)) continue;
        ++pure;
        for (const std::string& reached : reach(files, name))
            EXPECT_TRUE(ispure(reached)) << name << " is pure, but reaches " << reached;
    }
    EXPECT_GE(pure, 15);
}

TEST_F(Layering, ReadmeLayoutTableIsThisTable) {
    const std::optional<std::string> readme = vorntest::readfile((root / "README.md").string());
    ASSERT_TRUE(readme);
    std::map<std::string, std::set<std::string>> documented;
    std::istringstream lines(*readme);
    const std::regex row("^\\| `((lib|tools)/[a-z]+)` \\|[^|]*\\| ([^|]*) \\|$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        std::set<std::string>& edges = documented[m[1]];
        std::istringstream words(std::regex_replace(std::string(m[3]), std::regex("[,`]|nothing"), " "));
        for (std::string word; words >> word;) edges.insert(word);
    }
    EXPECT_EQ(documented, allowed);
}

}  // namespace
