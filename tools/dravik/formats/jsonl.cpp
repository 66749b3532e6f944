#include "dravik/formats/jsonl.h"

#include <array>

#include "base/cp437.h"
#include "dravik/formats/rowcursor.h"

namespace vorn {

namespace {

// Each byte of the board's texts as it stands in a JSON string: printable ASCII as it is, the
// quote and the backslash escaped, the control characters and DEL as \uXXXX (or \n and the
// like), and bytes 128 to 255 as the UTF-8 of code page 437's characters. Eight bytes an entry,
// copied whole; only length of them count.
using jsonbyte = escapedbyte<jsontextcopy>;
static_assert(sizeof(jsonbyte) == jsontextcopy);

constexpr std::string_view hexdigits = "0123456789abcdef";

// A byte's text in a JSON string, UTF-8 past ASCII.
constexpr auto writejsonbyte = [](unsigned char b, auto put) {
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
        put(hexdigits.substr(b >> 4, 1));
        put(hexdigits.substr(b & 15, 1));
    } else if (b >= 0x80) {
        put(cp437::upperhalf[b - 0x80]);
    } else {
        const char itself = static_cast<char>(b);
        put(std::string_view(&itself, 1));
    }
};
constexpr auto jsonbytes = escapetable<jsontextcopy>(writejsonbyte);

// The same for a terminal that takes no UTF-8: bytes 128 to 255 as \uXXXX of code page 437's
// characters, so that no byte of the line is past ASCII (an 8-bit terminal takes some of those
// for controls).
constexpr auto jsonasciibytes = escapetable<jsontextcopy>([](unsigned char b, auto put) {
    if (b < 0x80) return writejsonbyte(b, put);
    const std::string_view utf8 = cp437::upperhalf[b - 0x80];
    const auto unit = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[i])); };
    const unsigned code = utf8.size() == 2 ? ((unit(0) & 0x1F) << 6) | (unit(1) & 0x3F)
                                           : ((unit(0) & 0x0F) << 12) | ((unit(1) & 0x3F) << 6) | (unit(2) & 0x3F);
    put("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) put(hexdigits.substr((code >> shift) & 15, 1));
});

// What goes before each column's value: its name, in quotes, and a colon; after a comma, or,
// for the first, after the brace that opens the object.
struct columnprefix {
    std::array<char, jsonnamecopy> bytes;
    std::size_t length;
};

constexpr std::array<columnprefix, columncount> prefixes = [] {
    std::array<columnprefix, columncount> table{};
    for (std::size_t i = 0; i < columncount; ++i) {
        columnprefix& out = table[i];
        const auto put = [&out](std::string_view text) {
            for (char c : text) out.bytes[out.length++] = c;
        };
        put(i == 0 ? "{\"" : ",\"");
        put(columns[i].name);
        put("\":");
    }
    return table;
}();

// Writes the values as "name":value, each after its column's name.
class jsonrow {
public:
    jsonrow(char* at, const std::array<jsonbyte, 256>& bytes) : at_(at), bytes_(&bytes) {}

    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value& v) {
        // Of a length known at compile time: copied in as few stores as its length takes.
        static constexpr columnprefix prefix = prefixes[Place];
        at_.put(std::string_view(prefix.bytes.data(), prefix.length));
        if constexpr (Type == columntype::integer) {
            at_.decimal(v);
        } else if constexpr (Type == columntype::text) {
            text(v);
        } else if constexpr (Type == columntype::keys) {
            at_.put('"');
            at_.heldkeys(v);
            at_.put('"');
        } else if constexpr (Type == columntype::word) {
            if (v.empty()) return at_.put("null");
            at_.put('"');
            at_.first(v.bytes, v.length);
            at_.put('"');
        } else if constexpr (Type == columntype::boolean) {
            // Five bytes either way, of which "true" counts four; chosen by index, not by a
            // branch, which the flags of real users, set at random, would send the wrong way half
            // the time.
            static constexpr std::array<std::array<char, 5>, 2> words{
                {{'f', 'a', 'l', 's', 'e'}, {'t', 'r', 'u', 'e', ' '}}};
            at_.first(words[v], 5u - v);
        } else {
            static_assert(Type == columntype::timestamp);
            at_.quotedornone<isostampwidth>('"', "null", [v](char* at) { return putisostamp(at, v); });
        }
    }

    std::size_t finish() {
        at_.put('}');
        return at_.finish(jsonlinemax);
    }

private:
    // A text that JSON takes as it is (printable ASCII but the quote and the backslash) goes in
    // one copy of its whole array; else a byte at a time, each as JSON has it.
    template <typename Text>
    void text(const Text& text) {
        at_.put('"');
        const textscan scan = text.scan([](const auto& c) { return c.unprintable() | c.equal('"') | c.equal('\\'); });
        if (!scan.marked) {
            at_.first(text.storage(), scan.length);
        } else {
            for (char c : std::string_view(text.storage().data(), scan.length))
                at_.entry((*bytes_)[static_cast<unsigned char>(c)]);
        }
        at_.put('"');
    }

    rowcursor at_;
    const std::array<jsonbyte, 256>* bytes_;
};

}  // namespace

[[gnu::flatten]] std::size_t writejsonline(std::uint16_t number, const storeduser& user,
                                           std::span<char, jsonlineroom> line, bool asciionly) {
    // The line's room is proved at compile time (jsonlinemax) for the widest value of every
    // column, each text byte taking six, and the copies of a known size run at most
    // jsonnamecopy bytes past what counts of them.
    jsonrow row(line.data(), asciionly ? jsonasciibytes : jsonbytes);
    eachvalue<inschema>(number, user, row);
    return row.finish();
}

}  // namespace vorn
