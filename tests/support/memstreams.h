// Streams and files held in memory, for running the programs' main blocks inside a test or a
// fuzzer without touching the disk.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "osfile.h"
#include "stream.h"
#include "textfile.h"

namespace vorntest {

class memsink : public vorn::outsink {
public:
    int writeall(std::string_view bytes, std::size_t& written) override {
        text.append(bytes);
        written = bytes.size();
        return 0;
    }
    std::string text;
};

// Delivers its bytes at most chunk at a time, as a pipe may.
class memsource : public vorn::insource {
public:
    explicit memsource(std::string bytes, std::size_t chunk = 4096) : bytes_(std::move(bytes)), chunk_(chunk) {}
    int readsome(std::span<char> buffer, std::size_t& got) override {
        got = std::min({buffer.size(), chunk_, bytes_.size() - pos_});
        if (got) std::memcpy(buffer.data(), bytes_.data() + pos_, got);
        pos_ += got;
        return 0;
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
    int readsome(std::span<char>, std::size_t& got) override {
        got = 0;
        return error_;
    }

private:
    int error_;
};

// Output files in memory: each name maps to the bytes written to it.
class memoutputfiles : public vorn::outputfiles {
public:
    int create(const char* name, vorn::outsink*& sink) override {
        if (create_error) return create_error;
        auto& slot = files_[name];
        slot = std::make_unique<memsink>();
        sink = slot.get();
        return 0;
    }
    int close(vorn::outsink*) override { return 0; }

    std::string contents(const std::string& name) const {
        auto it = files_.find(name);
        return it == files_.end() ? std::string() : it->second->text;
    }
    bool exists(const std::string& name) const { return files_.count(name) != 0; }

    int create_error = 0;

private:
    std::map<std::string, std::unique_ptr<memsink>> files_;
};

// Read-only files in memory, for the user file.
class memreadfiles : public vorn::readfiles {
public:
    void put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }

    int open(const char* name, int& handle) override {
        auto it = files_.find(name);
        if (it == files_.end()) return ENOENT;
        handle = static_cast<int>(std::distance(files_.begin(), it));
        ++opens;
        return 0;
    }
    int readat(int handle, std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& got) override {
        const std::string& bytes = std::next(files_.begin(), handle)->second;
        got = 0;
        if (offset < bytes.size())
            got = std::min<std::size_t>(buffer.size(), bytes.size() - static_cast<std::size_t>(offset));
        if (got) std::memcpy(buffer.data(), bytes.data() + offset, got);
        return 0;
    }
    void close(int) override { ++closes; }

    int opens = 0;
    int closes = 0;

private:
    std::map<std::string, std::string> files_;
};

}  // namespace vorntest
