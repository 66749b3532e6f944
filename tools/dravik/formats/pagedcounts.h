// Users counted by a value of their record that has a bounded range (the day of a last logon,
// a security level), for the page's figures and charts and the bulletin's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorn {

// Counts by a key below Keys, held in pages of 256 counts made as the first key of each comes:
// a board of a few users counts in a few small pages instead of clearing a table of every key
// a record can hold, and one of every key in all of them. The keys counted are listed too, so
// that what they are is found without going through every key there could be.
template <std::size_t Keys>
class pagedcounts {
public:
    void add(std::size_t key) {
        std::unique_ptr<page>& held = pages_[key / pagesize];
        if (!held) held = std::make_unique<page>();
        if ((*held)[key % pagesize]++ == 0) keys_.push_back(static_cast<std::uint32_t>(key));
    }
    std::uint32_t operator[](std::size_t key) const {
        const std::unique_ptr<page>& held = pages_[key / pagesize];
        return held ? (*held)[key % pagesize] : 0;
    }
    // Each key counted once, in the order each first came.
    const std::vector<std::uint32_t>& keys() const { return keys_; }

private:
    static constexpr std::size_t pagesize = 256;
    using page = std::array<std::uint32_t, pagesize>;
    std::array<std::unique_ptr<page>, (Keys + pagesize - 1) / pagesize> pages_;
    std::vector<std::uint32_t> keys_;
};

}  // namespace vorn
