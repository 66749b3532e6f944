#include "base/textform.h"

namespace vorn {

namespace {

bool iscontrol(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string_view glyph(unsigned char byte) {
    return byte == 0x7F ? cp437::controlglyphs.back() : cp437::controlglyphs[byte];
}

}  // namespace

bool putcontrolsshown(spanwriter& out, std::string_view text) {
    const std::size_t start = out.size();
    for (char c : text) {
        if (!out.put(iscontrol(static_cast<unsigned char>(c)) ? '?' : c)) {
            out.cutback(start);
            return false;
        }
    }
    return true;
}

bool putinform(spanwriter& out, std::string_view text, textform form) {
    if (form == textform::stored) return out.put(text);
    const std::size_t start = out.size();
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        bool fitted = true;
        if (form == textform::terminalascii) {
            fitted = out.put(iscontrol(byte) || byte >= 0x80 ? '?' : c);
        } else if (byte >= 0x80) {
            fitted = out.put(cp437::upperhalf[byte - 0x80u]);
        } else if (form == textform::terminalutf8 && iscontrol(byte)) {
            fitted = out.put(glyph(byte));
        } else {
            fitted = out.put(c);
        }
        if (!fitted) {
            out.cutback(start);
            return false;
        }
    }
    return true;
}

}  // namespace vorn
