#include "base/textform.h"

namespace vorn {

namespace {

bool iscontrol(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string_view glyph(unsigned char byte) {
    return byte == 0x7F ? cp437::controlglyphs.back() : cp437::controlglyphs[byte];
}

// The length of the UTF-8 character at the start of text, or 0 when it starts none (a byte
// that begins no character, or a character cut short, too long or a surrogate).
std::size_t utf8length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

}  // namespace

bool putcontrolsshown(spanwriter& out, std::string_view text) {
    const std::size_t start = out.size();
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        std::size_t length = byte < 0x80 ? 1 : utf8length(text);
        // A C1 control, raw or as the UTF-8 of U+0080 to U+009F, is shown as "?" too.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
        const bool shown = length == 0 ? byte > 0x9F : !c1 && !(length == 1 && iscontrol(byte));
        if (length == 0) length = 1;
        if (!(shown ? out.put(text.substr(0, length)) : out.put('?'))) {
            out.cutback(start);
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

namespace {

// The byte as it stands in the form; see textform.
std::string_view inform(unsigned char byte, textform form) {
    static constexpr std::array<char, 256> ascii = [] {
        std::array<char, 256> table{};
        for (std::size_t b = 0; b < 256; ++b) table[b] = static_cast<char>(b);
        return table;
    }();
    const std::string_view itself(&ascii[byte], 1);
    switch (form) {
        case textform::stored: return itself;
        case textform::utf8: return byte >= 0x80 ? cp437::upperhalf[byte - 0x80u] : itself;
        case textform::terminalutf8:
            if (byte >= 0x80) return cp437::upperhalf[byte - 0x80u];
            return iscontrol(byte) ? glyph(byte) : itself;
        case textform::terminalascii: return iscontrol(byte) || byte >= 0x80 ? std::string_view("?") : itself;
    }
    return itself;
}

formtable maketable(textform form) {
    formtable table{};
    for (std::size_t b = 0; b < 256; ++b) {
        const std::string_view bytes = inform(static_cast<unsigned char>(b), form);
        std::copy(bytes.begin(), bytes.end(), table[b].bytes.begin());
        table[b].length = static_cast<std::uint8_t>(bytes.size());
    }
    return table;
}

}  // namespace

const formtable& formof(textform form) {
    // Made once, on first use; static, as tables of the code page are.
    static const std::array<formtable, 4> tables = {maketable(textform::stored), maketable(textform::utf8),
                                                    maketable(textform::terminalutf8),
                                                    maketable(textform::terminalascii)};
    return tables[static_cast<std::size_t>(form)];
}

bool putinform(spanwriter& out, std::string_view text, textform form) {
    if (form == textform::stored) return out.put(text);
    const formtable& table = formof(form);
    const std::size_t start = out.size();
    for (char c : text) {
        const formbyte& b = table[static_cast<unsigned char>(c)];
        if (!out.put(std::string_view(b.bytes.data(), b.length))) {
            out.cutback(start);
            return false;
        }
    }
    return true;
}

}  // namespace vorn
