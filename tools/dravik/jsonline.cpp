#include "dravik/jsonline.h"

#include <array>

#include "base/cp437.h"
#include "base/decimal.h"

namespace vorn {

namespace {

// Each byte of the board's texts as it stands in a JSON string: printable ASCII as it is, the
// quote and the backslash escaped, the control characters and DEL as \uXXXX (or \n and the
// like), and bytes 128 to 255 as the UTF-8 of code page 437's characters.
struct jsonbyte {
    std::array<char, 6> bytes;
    std::uint8_t length;
};

constexpr std::array<jsonbyte, 256> jsonbytes = [] {
    std::array<jsonbyte, 256> table{};
    constexpr char hex[] = "0123456789abcdef";
    for (std::size_t b = 0; b < 256; ++b) {
        jsonbyte& out = table[b];
        const auto put = [&out](std::string_view text) {
            for (char c : text) out.bytes[out.length++] = c;
        };
        if (b == '"') {
            put("\\\"");
        } else if (b == '\\') {
            put("\\\\");
        } else if (b == '\n') {
            put("\\n");
        } else if (b == '\r') {
            put("\\r");
        } else if (b == '\t') {
            put("\\t");
        } else if (b < 0x20 || b == 0x7F) {
            put("\\u00");
            out.bytes[out.length++] = hex[b >> 4];
            out.bytes[out.length++] = hex[b & 15];
        } else if (b >= 0x80) {
            put(cp437::upperhalf[b - 0x80]);
        } else {
            out.bytes[out.length++] = static_cast<char>(b);
        }
    }
    return table;
}();

// Writes the values as "name":value, each after its column's name.
class jsonrow {
public:
    explicit jsonrow(char* at) : start_(at), at_(at) { *at_++ = '{'; }

    template <typename Integer>
    void integer(Integer value) {
        name();
        at_ = putdecimal(at_, value);
    }
    void text(std::string_view text) {
        name();
        *at_++ = '"';
        for (char c : text) {
            const jsonbyte& b = jsonbytes[static_cast<unsigned char>(c)];
            std::copy_n(b.bytes.data(), 6, at_);  // a copy of a known size; only length count
            at_ += b.length;
        }
        *at_++ = '"';
    }
    void letters(std::string_view letters) { plain(letters); }
    void word(maybeword w) {
        if (w.word.empty()) return null();
        plain(w.word);
    }
    void boolean(bool value) {
        name();
        put(value ? "true" : "false");
    }
    void stamp(std::string_view stamp) {
        if (stamp.empty()) return null();
        plain(stamp);
    }

    std::size_t finish() {
        *at_++ = '}';
        return static_cast<std::size_t>(at_ - start_);
    }

private:
    // A string of the export's own characters, which need no escape.
    void plain(std::string_view text) {
        name();
        *at_++ = '"';
        put(text);
        *at_++ = '"';
    }
    void null() {
        name();
        put("null");
    }
    void name() {
        if (next_ > 0) *at_++ = ',';
        *at_++ = '"';
        put(columns[next_++].name);
        *at_++ = '"';
        *at_++ = ':';
    }
    void put(std::string_view text) { at_ = std::copy(text.begin(), text.end(), at_); }

    char* start_;
    char* at_;
    std::size_t next_ = 0;
};

}  // namespace

std::size_t writejsonline(std::uint16_t number, const usertype& user, std::span<char, jsonlinemax> line) {
    // The line's room is proved at compile time (jsonlinemax) for the widest value of every
    // column, each text byte taking six; the six-byte copy of a text's byte stays inside that.
    jsonrow row(line.data());
    eachvalue(number, user, row);
    const std::size_t length = row.finish();
    mustfit(length <= jsonlinemax);
    return length;
}

}  // namespace vorn
