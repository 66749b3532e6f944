// Any 240 bytes unpacked into a user: texts bounded by their arrays and cut at the first NUL,
// the key string made of key letters and blanks in their places, and the user's export line
// read back as 38 columns with its texts intact.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dravik/csvline.h"
#include "fuzz/fuzzcheck.h"
#include "support/csvread.h"
#include "vornuser/unpack.h"

namespace {

// The text stored at offset: bytes up to the first NUL, at most size of them.
std::string storedtext(const std::uint8_t* record, std::size_t offset, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size && record[offset + i] != 0; ++i) text += static_cast<char>(record[offset + i]);
    return text;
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

    std::array<char, vorn::csvlinemax> line;
    const auto records =
        vorntest::readcsv(std::string(line.data(), vorn::writecsvline(user, vorn::textform::stored, line)) + "\r\n");
    FUZZ_CHECK(records && records->size() == 1);
    const vorntest::csvrecord& columns = (*records)[0];
    FUZZ_CHECK(columns.size() == vorn::csvcolumns);
    FUZZ_CHECK(columns[0] == name && columns[1] == city && columns[2] == alias && columns[3] == phone);
    FUZZ_CHECK(columns[4].empty());  // the password is never exported
    FUZZ_CHECK(columns[30] == user.keys.view() && columns[35] == msg && columns[36] == files);
    FUZZ_CHECK(columns[26].size() == 8 && columns[29].size() == 8);
    return 0;
}
