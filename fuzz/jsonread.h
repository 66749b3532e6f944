// A small strict reader of one JSON object of plain values, for checking the export's lines:
// keys are strings, values strings, integers, true, false or null. Strings may hold no raw
// control character and only JSON's escapes, which are decoded (\uXXXX to UTF-8).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornfuzz {

// type says which other member counts. A default value is null, and an integer keeps its minus
// sign in text and is never converted, so no size of number overflows.
struct jsonvalue {
    enum class kind { string, integer, boolean, null } type = kind::null;
    std::string text;    // a string's characters, or an integer's digits
    bool truth = false;  // a boolean's value
};

using jsonobject = std::vector<std::pair<std::string, jsonvalue>>;

// All methods share the cursor at_, which only moves forward. A failed string or valueof may have
// used up part of the text, so object gives up at the first failure, and one reader serves one
// call. No whitespace is skipped between tokens. The reader keeps only a view, so the text must
// outlive it.
class jsonreader {
public:
    explicit jsonreader(std::string_view text) : text_(text) {}

    // The object the whole text is, or nothing.
    std::optional<jsonobject> object() {
        jsonobject members;
        if (!take('{')) return std::nullopt;
        if (take('}')) return end(members);
        // A comma must be followed by another member: {"a":1,} fails because string finds no
        // opening quote. Repeated keys are all kept, in their order.
        do {
            std::string key;
            jsonvalue value;
            if (!string(key) || !take(':') || !valueof(value)) return std::nullopt;
            members.emplace_back(std::move(key), std::move(value));
        } while (take(','));
        if (!take('}')) return std::nullopt;
        return end(members);
    }

private:
    // Text left after the closing brace, even a newline, makes the whole read fail.
    std::optional<jsonobject> end(jsonobject& members) {
        if (at_ != text_.size()) return std::nullopt;
        return std::move(members);
    }
    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // The cursor moves only on a match, so the next word can be tried from the same place. What
    // follows is not looked at: truex passes here and fails in object, which wants a comma or
    // brace.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    bool valueof(jsonvalue& value) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '"') {
            value.type = jsonvalue::kind::string;
            return string(value.text);
        }
        if (word("true") || word("false")) {
            value.type = jsonvalue::kind::boolean;
            // The cursor is already past the word: four back is the t of true, but the a of false.
            value.truth = text_[at_ - 4] == 't';
            return true;
        }
        if (word("null")) return true;
        value.type = jsonvalue::kind::integer;
        if (take('-')) value.text += '-';
        const std::size_t digits = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') value.text += text_[at_++];
        if (at_ == digits) return false;
        // 0 and -0 pass, 007 does not. For 1.5 the digits end at the point, and object then fails
        // on it.
        return !(text_[digits] == '0' && at_ - digits > 1);  // no leading zeros
    }
    static int hexdigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Four hex digits give at most 0xFFFF, so three bytes are enough. For example 0xE9 becomes
    // 0xC3 0xA9.
    static void utf8(std::uint32_t code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Appends to out without clearing it, so callers pass an empty string. Only an unescaped
    // closing quote gives success.
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < text_.size()) {
            // Where char is signed, bytes from 0x80 up would be negative without the cast and be
            // refused as control characters.
            const auto c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;  // a raw control character
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    // Tested once for all four digits, so the loop can read without its own check.
                    if (at_ + 4 > text_.size()) return false;
                    std::uint32_t code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = hexdigit(text_[at_++]);
                        if (d < 0) return false;
                        code = code << 4 | static_cast<std::uint32_t>(d);
                    }
                    if (code >= 0xD800 && code <= 0xDFFF) return false;  // the export writes no surrogates
                    utf8(code, out);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace vornfuzz
