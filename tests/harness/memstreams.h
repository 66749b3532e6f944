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

#include "platform/bufwriter.h"
#include "platform/console.h"
#include "platform/outputfiles.h"
#include "platform/readfiles.h"
#include "platform/stream.h"
#include "vornuser/userfilesource.h"

namespace vorntest {

// An errno value as an error of any system: the platform layer maps these the same everywhere.
inline std::error_code oserror(int value) { return {value, std::generic_category()}; }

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
    vorn::ioresult readsome(std::span<char>) override { return {0, oserror(error_)}; }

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
            error = oserror(create_error);
            return nullptr;
        }
        auto& slot = files_[name];
        slot = std::make_unique<memfile>();
        return vorn::outputfileptr(slot.get());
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
class memreadfiles : public vorn::readfiles {
public:
    void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }

    std::error_code open(const char* name, vorn::filehandle& handle) override {
        auto it = files_.find(name);
        if (it == files_.end()) return oserror(ENOENT);
        handle = std::distance(files_.begin(), it);
        ++opens;
        return {};
    }
    vorn::ioresult readat(vorn::filehandle handle, std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        const std::string& bytes = std::next(files_.begin(), handle)->second;
        std::size_t got = 0;
        if (offset < bytes.size())
            got = std::min<std::size_t>(buffer.size(), bytes.size() - static_cast<std::size_t>(offset));
        if (got) std::copy_n(bytes.data() + offset, got, buffer.data());
        return {got, {}};
    }
    void close(vorn::filehandle) override { ++closes; }
    std::optional<std::uint64_t> size(vorn::filehandle handle) override {
        return std::next(files_.begin(), handle)->second.size();
    }

    int opens = 0;
    int closes = 0;

private:
    std::map<std::string, std::string> files_;
};

// Reads the user file from files for as long as the guard lives.
class userfilesfrom {
public:
    explicit userfilesfrom(vorn::readfiles& files) { vorn::setuserfilesource(&files); }
    ~userfilesfrom() { vorn::setuserfilesource(nullptr); }
    userfilesfrom(const userfilesfrom&) = delete;
    userfilesfrom& operator=(const userfilesfrom&) = delete;
};

}  // namespace vorntest
