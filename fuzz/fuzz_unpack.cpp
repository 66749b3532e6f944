// Any 240 bytes unpacked into a user: texts bounded by their arrays and cut at the first NUL,
// the key string made of key letters and blanks in their places, and the user's export lines
// read back: the CSV line as 38 columns, the JSON line as one object of the export's columns and
// the SQL line as one complete INSERT, with the texts intact.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "dravik/formats/csv.h"
#include "dravik/formats/jsonl.h"
#include "dravik/formats/sql.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/jsonread.h"
#include "fuzz/sqlread.h"
#include "support/csvread.h"
#include "vornuser/storeduser.h"
#include "vornuser/unpack.h"

namespace {

// The text stored at offset: bytes up to the first NUL, at most size of them.
std::string storedtext(const std::uint8_t* record, std::size_t offset, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size && record[offset + i] != 0; ++i) text += static_cast<char>(record[offset + i]);
    return text;
}

// A text of code page 437 in UTF-8, as iconv makes it.
std::string utf8(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += vorn::cp437::upperhalf[b - 0x80u];
        }
    }
    return out;
}

// The user's JSON line: one object of every column, in order, with the user's texts.
void checkjson(const vorn::storeduser& user, const std::string& name, const std::string& files) {
    std::array<char, vorn::jsonlineroom> line;
    const std::string_view text(line.data(), vorn::writejsonline(65535, user, line));
    FUZZ_CHECK(text.find('\n') == std::string_view::npos && text.find('\r') == std::string_view::npos);
    const auto object = vornfuzz::jsonreader(text).object();
    FUZZ_CHECK(object && object->size() == vorn::columncount);
    for (std::size_t i = 0; i < vorn::columncount; ++i) FUZZ_CHECK((*object)[i].first == vorn::columns[i].name);
    FUZZ_CHECK((*object)[0].second.text == "65535");
    FUZZ_CHECK((*object)[1].second.text == utf8(name));
    FUZZ_CHECK((*object)[40].second.text == utf8(files));
}

// The user's SQL line: one complete INSERT of a value for every column, with the user's texts.
void checksql(const vorn::storeduser& user, const std::string& name, const std::string& files) {
    std::array<char, vorn::sqllineroom> line;
    const std::string table(vorn::tablenamemax, 'T');
    const std::string_view text(line.data(), vorn::writesqlline(0, user, table, vorn::textform::utf8, line));
    const auto values = vornfuzz::readinsert(text, table);
    FUZZ_CHECK(values && values->size() == vorn::columncount);
    FUZZ_CHECK((*values)[1].text == utf8(name) && (*values)[40].text == utf8(files));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::userbuftype buffer;
    std::memcpy(buffer.bytes.data(), data, size < 240 ? size : 240);
    const std::uint8_t* rec = buffer.bytes.data();

    vorn::usertype user;
    vorn::unpackuser(buffer.bytes, user);

    const std::string name = storedtext(rec, 0, 36), city = storedtext(rec, 36, 36), alias = storedtext(rec, 72, 21),
                      phone = storedtext(rec, 93, 15), pwd = storedtext(rec, 112, 16), msg = storedtext(rec, 214, 10),
                      files = storedtext(rec, 224, 10);
    FUZZ_CHECK(user.name.view() == name);
    FUZZ_CHECK(user.city.view() == city);
    FUZZ_CHECK(user.alias.view() == alias);
    FUZZ_CHECK(user.phone.view() == phone);
    FUZZ_CHECK(user.pwd.view() == pwd);
    FUZZ_CHECK(user.msg.view() == msg);
    FUZZ_CHECK(user.files.view() == files);

    const std::uint32_t keyset = std::uint32_t{rec[196]} | (std::uint32_t{rec[197]} << 8) |
                                 (std::uint32_t{rec[198]} << 16) | (std::uint32_t{rec[199]} << 24);
    FUZZ_CHECK(user.keys.size() == 32);
    for (int k = 0; k < 32; ++k) {
        const char expected = (keyset >> k) & 1 ? "12345678ABCDEFGHIJKLMNOPQRSTUVWX"[k] : ' ';
        FUZZ_CHECK(user.keys[static_cast<std::size_t>(k)] == expected);
    }
    FUZZ_CHECK(user.hotkeys == ((rec[135] & 0x01) != 0));
    FUZZ_CHECK(user.cls == ((rec[138] & 0x80) != 0));
    FUZZ_CHECK(
        static_cast<std::uint32_t>(user.ludate) ==
        (std::uint32_t{rec[193]} << 24 | std::uint32_t{rec[192]} << 16 | std::uint32_t{rec[195]} << 8 | rec[194]));

    // The record read where it lies agrees with the unpacked user, field by field.
    const vorn::storeduser stored(buffer.bytes);
    FUZZ_CHECK(stored.name().view() == name && stored.city().view() == city && stored.alias().view() == alias &&
               stored.phone().view() == phone && stored.msg().view() == msg && stored.files().view() == files);
    FUZZ_CHECK(stored.times() == user.times && stored.help() == user.help && stored.video() == user.video &&
               stored.priv() == user.priv && stored.delflag() == user.delflag && stored.width() == user.width &&
               stored.len() == user.len && stored.credit() == user.credit && stored.debit() == user.debit &&
               stored.xp_priv() == user.xp_priv && stored.xp_date() == user.xp_date &&
               stored.xp_mins() == user.xp_mins && stored.xp_flag() == user.xp_flag && stored.ludate() == user.ludate &&
               stored.lang() == user.lang && stored.def_proto() == user.def_proto && stored.up() == user.up &&
               stored.down() == user.down && stored.compress() == user.compress);
    FUZZ_CHECK(stored.hotkeys() == user.hotkeys && stored.notavail() == user.notavail && stored.fsr() == user.fsr &&
               stored.nerd() == user.nerd && stored.noulist() == user.noulist && stored.badlogon() == user.badlogon &&
               stored.ibmchars() == user.ibmchars && stored.bored() == user.bored && stored.more() == user.more &&
               stored.configured() == user.configured && stored.cls() == user.cls);

    std::array<char, vorn::csvlineroom> line;
    const auto records = vorntest::readcsv(std::string(line.data(), vorn::writecsvline(stored, {}, line)) + "\r\n");
    FUZZ_CHECK(records && records->size() == 1);
    const vorntest::csvrecord& columns = (*records)[0];
    FUZZ_CHECK(columns.size() == vorn::csvcolumns);
    FUZZ_CHECK(columns[0] == name && columns[1] == city && columns[2] == alias && columns[3] == phone);
    FUZZ_CHECK(columns[4].empty());  // the password is never exported
    FUZZ_CHECK(columns[30] == user.keys.view() && columns[35] == msg && columns[36] == files);
    FUZZ_CHECK(columns[26].size() == 8 && columns[29].size() == 8);

    checkjson(stored, name, files);
    checksql(stored, name, files);
    return 0;
}
