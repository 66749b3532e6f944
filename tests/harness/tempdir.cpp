// The tests' own directories, on any system.
#include "harness/programrun.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace vorntest {

namespace fs = std::filesystem;

tempdir::tempdir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    // A taken name makes create_directory return false, and so does an error, so either way
    // another number is drawn. The constructor throws only after 100 failed tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("vorntest-" + std::to_string(random() % 1000000000));
        std::error_code error;
        // True only when this call made the directory, so an existing one is never adopted and
        // later deleted by the destructor.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no temporary directory could be made");
}

tempdir::~tempdir() {
    std::error_code ec;
    // A test may have taken permissions away; give them back so the directory can go.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::directory_iterator(path_, ec)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

void tempdir::write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps "\n" and "\r\n" as given on Windows too; an earlier file of that name is
    // replaced.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed write, which the stream's destructor would swallow.
    if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> tempdir::read(const std::string& name) const { return readfile(file(name)); }

std::optional<std::string> readfile(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // A missing file gives nothing, an empty one an empty string, so tests can tell them apart.
    if (error || !in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes really read, should the file be shorter by now than its size said.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace vorntest
