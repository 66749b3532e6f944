// Streams and files held in memory, for running the programs' main blocks inside a test or a
// fuzzer without touching the disk, and the guard that puts them in place of the user file.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/bufwriter.h"
#include "io/inputfiles.h"
#include "io/outputfiles.h"
#include "io/stream.h"
#include "runtime/console.h"
#include "vornuser/userfilesource.h"

namespace vorntest {

// An errno value as an error of any system: the run time maps these the same everywhere.
inline std::error_code errnoerror(int value) { return {value, std::generic_category()}; }

class memsink : public vorn::outsink {
public:
    vorn::ioresult writeall(std::string_view bytes) override {
        text.append(bytes);
        return {bytes.size(), {}};
    }
    std::string text;
};

// Delivers its bytes at most chunk at a time, as a pipe may.
class memsource : public vorn::insource {
public:
    explicit memsource(std::string bytes, std::size_t chunk = 4096) : bytes_(std::move(bytes)), chunk_(chunk) {}
    vorn::ioresult readsome(std::span<char> buffer) override {
        const std::size_t got = std::min({buffer.size(), chunk_, bytes_.size() - pos_});
        std::copy_n(bytes_.data() + pos_, got, buffer.data());
        pos_ += got;
        return {got, {}};
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

// A source whose reads fail with a fixed errno.
class failingsource : public vorn::insource {
public:
    explicit failingsource(int error) : error_(error) {}
    vorn::ioresult readsome(std::span<char>) override { return {0, errnoerror(error_)}; }

private:
    int error_;
};

// A console on the given streams with a buffer of its own, as a program has.
class testconsole {
public:
    testconsole(vorn::insource& in, vorn::outsink& out) : con(in, out, buffer_) {}

private:
    std::array<char, vorn::outputbuffersize> buffer_;

public:
    vorn::console con;
};

// Output files in memory: each name maps to the bytes written to it.
class memoutputfiles : public vorn::outputfiles {
public:
    vorn::outputfileptr create(const char* name, const char*, std::error_code& error) override {
        if (create_error) {
            error = errnoerror(create_error);
            return nullptr;
        }
        auto& slot = files_[name];
        slot = std::make_unique<memfile>();
        return vorn::outputfileptr(slot.get());
    }

    // A replacement in memory is the file itself: memory has no reader to see it half written.
    vorn::outputfileptr replace(const char* name, const char* keep, std::string_view, std::error_code& error) override {
        return create(name, keep, error);
    }

    std::string contents(const std::string& name) const {
        auto it = files_.find(name);
        return it == files_.end() ? std::string() : it->second->text;
    }
    bool exists(const std::string& name) const { return files_.count(name) != 0; }

    int create_error = 0;

private:
    class memfile : public vorn::outputfile {
    public:
        vorn::ioresult writeall(std::string_view bytes) override {
            text.append(bytes);
            return {bytes.size(), {}};
        }
        std::error_code close() override { return {}; }
        std::error_code truncate(std::uint64_t size) override {
            text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), size)));
            return {};
        }
        void release() noexcept override {}  // the file stays readable in the map
        std::string text;
    };

    std::map<std::string, std::unique_ptr<memfile>> files_;
};

// Read-only files in memory, for the user file.
class meminputfiles : public vorn::inputfiles {
public:
    void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }

    vorn::inputfileptr open(const char* name, std::error_code& error) override {
        auto it = files_.find(name);
        if (it == files_.end()) {
            error = errnoerror(ENOENT);
            return nullptr;
        }
        ++opens;
        open_.emplace_back(std::make_unique<memfile>(it->second, closes));
        return vorn::inputfileptr(open_.back().get());
    }

    int opens = 0;
    int closes = 0;

private:
    class memfile final : public vorn::inputfile {
    public:
        memfile(const std::string& bytes, int& closes) : bytes_(&bytes), closes_(&closes) {}
        vorn::ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
            std::size_t got = 0;
            if (offset < bytes_->size())
                got = std::min<std::size_t>(buffer.size(), bytes_->size() - static_cast<std::size_t>(offset));
            if (got) std::copy_n(bytes_->data() + offset, got, buffer.data());
            return {got, {}};
        }
        std::optional<std::uint64_t> size() override { return bytes_->size(); }
        void release() noexcept override { ++*closes_; }

    private:
        const std::string* bytes_;
        int* closes_;
    };

    std::map<std::string, std::string> files_;
    std::vector<std::unique_ptr<memfile>> open_;  // kept to the end: a release only counts
};

// Reads the user file from files for as long as the guard lives.
class userfilesfrom {
public:
    explicit userfilesfrom(vorn::inputfiles& files) { vorn::setuserfilesource(&files); }
    ~userfilesfrom() { vorn::setuserfilesource(nullptr); }
    userfilesfrom(const userfilesfrom&) = delete;
    userfilesfrom& operator=(const userfilesfrom&) = delete;
};

}  // namespace vorntest
