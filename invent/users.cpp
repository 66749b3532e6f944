// Invented users: the bundled sample and generated users for tests and benchmarks. Every
// name, place and number here is made up.
#include <algorithm>
#include <array>
#include <string>

#include "invent/invent.h"

namespace invent {

namespace {

constexpr std::array<std::string_view, 16> givennames = {"ALDER",  "BRISA", "CORVIN", "DELPHA", "EMRYS",   "FENNA",
                                                         "GARROW", "HESTA", "IVOR",   "JUNO",   "KESTREL", "LIORA",
                                                         "MORDEN", "NYSSA", "ORRIN",  "PELLA"};
constexpr std::array<std::string_view, 16> familynames = {
    "ASHCOMBE", "BRACKWATER", "COLDRIDGE", "DUNMERE",   "ELSWICK", "FARTHING", "GLENHOLT",  "HARROWAY",
    "INGLEBY",  "JASPERS",    "KILNSEY",   "LONGSTAFF", "MARLOWE", "NETHERBY", "OAKENSHAW", "PRESCOTT"};
constexpr std::array<std::string_view, 8> towns = {"PORT WELLAN", "NORTH AVERY",  "LAKE SORREL", "EASTON FORGE",
                                                   "MILLBRAKE",   "HOLLOW CREEK", "CAPE DARROW", "STILLWATER"};
constexpr std::array<std::uint16_t, 12> privileges = {65534, 0, 1, 2, 2, 2, 3, 4, 5, 6, 7, 10};
constexpr std::array<std::uint8_t, 5> helplevels = {2, 4, 4, 6, 32};

std::uint32_t nextrandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

storeduser inventuser(std::uint32_t seed) {
    std::uint32_t r = seed * 2654435761u + 0x9E3779B9u;
    if (r == 0) r = 1;
    // Each draw is its own statement: the order in which a call's arguments are evaluated
    // differs between compilers, and the invented users must not.
    auto pick = [&](std::uint32_t n) { return nextrandom(r) % n; };
    auto stamp = [&](std::uint16_t& date, std::uint16_t& time) {
        const unsigned year = 1990 + pick(12), month = 1 + pick(12), day = 1 + pick(28);
        const unsigned hour = pick(24), minute = pick(60), second = pick(60);
        date = dosdate(year, month, day);
        time = dostime(hour, minute, second);
    };

    storeduser u;
    const std::string given(givennames[pick(16)]);
    const std::string family(familynames[pick(16)]);
    u.name = given + " " + family;
    const std::string town(towns[pick(8)]);
    u.city = town + (pick(2) ? ", WA" : ", NB");
    if (pick(3) != 0) {
        const std::string alias(givennames[pick(16)].substr(0, 4));
        u.alias = alias + std::to_string(pick(100));
    }
    u.phone = "555-01" + std::to_string(10 + pick(90));
    u.pwd = std::string("SECRET").substr(0, 1 + pick(6));
    u.timeremaining = static_cast<std::uint16_t>(pick(240));
    u.times = static_cast<std::uint16_t>(pick(5000));
    u.help = helplevels[pick(helplevels.size())];
    u.video = static_cast<std::uint8_t>(pick(3));
    u.bits = static_cast<std::uint8_t>(pick(32));
    u.bits2 = static_cast<std::uint16_t>(pick(256) & 0xDB);
    u.priv = privileges[pick(privileges.size())];
    u.time = static_cast<std::uint16_t>(pick(120));
    u.width = pick(4) ? 80 : 132;
    u.len = pick(2) ? 24 : 25;
    u.credit = static_cast<std::uint16_t>(pick(500));
    u.debit = static_cast<std::uint16_t>(pick(500));
    u.xp_priv = privileges[pick(privileges.size())];
    stamp(u.xp_date, u.xp_time);
    u.xp_mins = static_cast<std::int32_t>(pick(1000));
    stamp(u.ludate, u.lutime);
    const std::uint32_t keys = nextrandom(r);
    u.xkeys = keys & nextrandom(r) & 0x7FFFFFFFu;
    // One user in a hundred holds key X, for the benchmark's narrow selection.
    if (pick(100) == 0) u.xkeys |= 0x80000000u;
    u.lang = static_cast<std::uint8_t>(pick(4));
    u.def_proto = static_cast<std::uint8_t>(pick(8));
    u.up = static_cast<std::int32_t>(pick(100000));
    u.down = static_cast<std::int32_t>(pick(400000));
    u.downtoday = static_cast<std::int32_t>(pick(2000));
    u.msg = std::to_string(1 + pick(40));
    u.files = std::to_string(1 + pick(40));
    u.compress = static_cast<std::uint8_t>(pick(3));
    return u;
}

namespace {

// A real board's callers: names of many lands in the code page's letters (the board's own bytes:
// 0x8E is A-umlaut, 0x99 O-umlaut, 0x9A U-umlaut, 0x8F A-ring, 0x90 E-acute, 0xA5 N-tilde, 0x80
// C-cedilla, 0xD2 and the like are no letters and appear in none).
constexpr std::array<std::string_view, 40> boardgiven = {
    "\x8FSA", "ADA",    "AGNETA",  "ALDO",    "ANDR\x90", "ANTJE",     "BIRGIT",    "BJ\x99RN",
    "BRUNO",  "CARMEN", "CLAES",   "DANIEL",  "DOLORES",  "\x90LODIE", "EMIL",      "FRAN\x80OIS",
    "FRIEDA", "GUNNAR", "HANNE",   "HEDDA",   "INGRID",   "IV\x8EN",   "J\x9aRGEN", "KAROLINA",
    "KNUT",   "LAJOS",  "LE\x99N", "LINNEA",  "MAGNUS",   "MARIT",     "NU\xA5O",   "OLAF",
    "PETRA",  "RAGNAR", "SIGRID",  "SOLVEIG", "THEO",     "ULLA",      "VEIKKO",    "ZOLT\x8EN"};
constexpr std::array<std::string_view, 40> boardfamily = {
    "\x8F"
    "BERG",
    "ACKERMANN",
    "ANDERSEN",
    "BAUER",
    "BERGSTR\x99M",
    "BRANDT",
    "CASTELLANOS",
    "DAHL",
    "DUPONT",
    "EKSTR\x99M",
    "ERIKSSON",
    "FISCHER",
    "FONTAINE",
    "\x8F"
    "KESSON",
    "HALVORSEN",
    "HOFFMANN",
    "IBA\xA5"
    "EZ",
    "JANSSEN",
    "KELLER",
    "KOVAC",
    "LARSEN",
    "LEFEBVRE",
    "LINDQVIST",
    "M\x9aLLER",
    "MOREAU",
    "NIELSEN",
    "NU\xA5"
    "EZ",
    "OLSEN",
    "PETERSEN",
    "QUINTANA",
    "RASMUSSEN",
    "SCHR\x99"
    "DER",
    "SJ\x99"
    "BERG",
    "STRAND",
    "TORRES",
    "VASQUEZ",
    "WAGNER",
    "WEBER",
    "ZIMMERMANN",
    "\x99"
    "BERG"};
constexpr std::array<std::string_view, 24> boardtowns = {
    "ALBORG",      "BERGEN",  "BREMEN",  "C\x99LN",      "DIJON",     "ESBJERG",   "G\x99TEBORG", "GRANADA",
    "HAMAR",       "K\x99GE", "LILLE",   "LINK\x99PING", "LYON",      "M\x8FLAGA", "N\x9aRNBERG", "ODENSE",
    "PORT WELLAN", "REIMS",   "SEVILLA", "TAMPERE",      "TROMS\x99", "UPPSALA",   "VALENCIA",    "Z\x9aRICH"};

}  // namespace

storeduser boarduser(std::uint32_t seed, std::uint32_t number) {
    std::uint32_t r = (seed * 2654435761u) ^ (number * 40503u + 0x9E3779B9u);
    if (r == 0) r = 1;
    for (int warm = 0; warm < 4; ++warm) nextrandom(r);
    auto pick = [&](std::uint32_t n) { return nextrandom(r) % n; };
    // A number of 0 to most, most of them small: a few callers call a great deal.
    auto skewed = [&](std::uint32_t most) {
        const std::uint32_t a = pick(most + 1), b = pick(most + 1), c = pick(most + 1);
        return std::min({a, b, c}) * std::min(a, b) / (most + 1);
    };
    storeduser u;
    const std::string given(boardgiven[pick(boardgiven.size())]);
    const std::string family(boardfamily[pick(boardfamily.size())]);
    u.name = given + " " + family;
    const std::string town(boardtowns[pick(boardtowns.size())]);
    u.city = town;
    if (pick(2) != 0) u.alias = given.substr(0, 3) + std::to_string(pick(1000));
    u.phone = std::to_string(100 + pick(900)) + "-" + std::to_string(1000 + pick(9000));
    u.pwd = "UNSHOWN";
    // The sysop and a few helpers first, as a board's first records are; a few callers locked out
    // or in disgrace; most at the board's level for new and regular callers.
    const std::uint32_t kind = pick(1000);
    if (number == 0) {
        u.priv = 10;  // SYSOP
    } else if (number == 2) {
        u.priv = 11;  // HIDDEN: a helper the user lists leave out
    } else if (number < 3 || kind < 2) {
        u.priv = 8;  // ASSTSYSOP
    } else if (kind < 8) {
        u.priv = 7;  // CLERK
    } else if (kind < 20) {
        u.priv = 65534;  // TWIT
    } else if (kind < 35) {
        u.priv = 0;  // DISGRACE
    } else if (kind < 300) {
        u.priv = 1;  // LIMITED: new callers
    } else if (kind < 900) {
        u.priv = 2;  // NORMAL
    } else {
        u.priv = static_cast<std::uint16_t>(3 + pick(4));  // WORTHY to EXTRA
    }
    u.xp_priv = u.priv;
    if (number > 0 && kind % 50 == 7) u.delflag = 1;  // a few marked deleted, not yet packed away
    // The sysop and the helpers call most; a locked-out caller (TWIT) calls rarely, and holds
    // no key but the first.
    const bool staff = u.priv == 10 || u.priv == 11 || u.priv == 8;
    const bool lockedout = u.priv == 65534;
    u.times = static_cast<std::uint16_t>(staff ? 500 + pick(9000) : lockedout ? 1 + skewed(40) : 1 + skewed(3000));
    u.timeremaining = static_cast<std::uint16_t>(pick(60));
    u.help = helplevels[pick(helplevels.size())];
    u.video = static_cast<std::uint8_t>(pick(10) < 8 ? 1 : pick(3));
    u.bits = static_cast<std::uint8_t>(pick(32));
    u.bits2 = static_cast<std::uint16_t>(pick(256) & 0xDB);
    u.width = pick(10) ? 80 : 132;
    u.len = pick(3) ? 25 : 24;
    u.credit = static_cast<std::uint16_t>(skewed(400));
    u.debit = static_cast<std::uint16_t>(skewed(200));
    // The last logons: many lately, fewer the further back, over some six years to the board's
    // newest, 1996-03-15; no expiry but for some.
    const unsigned back = skewed(2200);
    const unsigned daynumber = 16 * 366 + 74 - back;  // days since 1980-01-01, roughly
    const unsigned year = 1980 + daynumber / 366, dayofyear = daynumber % 366;
    u.ludate = dosdate(year, 1 + dayofyear / 31 % 12, 1 + dayofyear % 28);
    u.lutime = dostime(pick(24), pick(60), pick(60));
    if (pick(5) == 0) {
        u.xp_date = dosdate(1996 + pick(3), 1 + pick(12), 1 + pick(28));
        u.xp_mins = static_cast<std::int32_t>(pick(600));
    }
    const std::uint32_t keysa = nextrandom(r);
    const std::uint32_t keysb = nextrandom(r);
    const std::uint32_t keysc = nextrandom(r);
    u.xkeys = staff ? 0xFFFFFFFFu : lockedout ? keyset("1") : keyset("1") | (keysa & keysb & keysc & 0x7FFFFFFEu);
    u.lang = static_cast<std::uint8_t>(pick(3));
    u.def_proto = static_cast<std::uint8_t>(pick(6));
    const std::uint32_t up = skewed(20000) * (1u + u.times / 500u);
    u.up = static_cast<std::int32_t>(up);
    u.down = static_cast<std::int32_t>(up * 4 + skewed(100000));
    u.msg = std::to_string(1 + pick(30));
    u.files = std::to_string(1 + pick(30));
    u.compress = static_cast<std::uint8_t>(pick(3));
    return u;
}

std::string boardfile(std::uint32_t users, std::uint32_t seed) {
    std::vector<storeduser> list;
    for (std::uint32_t n = 0; n < users; ++n) list.push_back(boarduser(seed, n));
    return buildfile(list, 12);
}

std::string inventedfile(std::uint32_t users, unsigned strideblocks) {
    std::vector<storeduser> list;
    for (std::uint32_t n = 0; n < users; ++n) list.push_back(inventuser(n));
    return buildfile(list, strideblocks);
}

storeduser exampleuser(const std::string& name) {
    storeduser u;
    u.name = name;
    u.city = "RIVER CITY, ST";
    u.alias = "SAMPLER";
    u.phone = "555-0100";
    u.pwd = "NEVERSHOWN";
    u.times = 42;
    u.help = 4;
    u.video = 1;
    u.bits = 0x01 | 0x04;
    u.bits2 = 0x02 | 0x10 | 0x40 | 0x80;
    u.priv = 2;
    u.xp_priv = 2;
    u.width = 80;
    u.len = 24;
    u.xp_date = dosdate(1996, 12, 31);
    u.xp_time = dostime(13, 45, 0);  // the time never shows in the export
    u.ludate = dosdate(1995, 6, 12);
    u.xkeys = keyset("12A");
    u.up = 1024;
    u.down = 20480;
    u.msg = "1";
    u.files = "1";
    return u;
}

std::vector<storeduser> sampleusers() {
    std::vector<storeduser> users;
    auto add = [&](storeduser u) { users.push_back(std::move(u)); };

    storeduser sysop;
    sysop.name = "MARGIT OSTERVELD";
    sysop.city = "PORT WELLAN, WA";
    sysop.alias = "THE KEEPER";
    sysop.phone = "555-0100";
    sysop.pwd = "LANTERN7";
    sysop.timeremaining = 1440;
    sysop.times = 3120;
    sysop.help = 2;
    sysop.video = 1;
    sysop.bits = 0x01 | 0x04;
    sysop.bits2 = 0x02 | 0x10 | 0x40 | 0x80;
    sysop.priv = 10;
    sysop.width = 80;
    sysop.len = 25;
    sysop.xp_priv = 10;
    sysop.xp_date = dosdate(2099, 12, 31);
    sysop.ludate = dosdate(1996, 3, 14);
    sysop.lutime = dostime(23, 15, 40);
    sysop.xkeys = keyset("12345678ABCDEFGHIJKLMNOPQRSTUVWX");
    sysop.up = 5120;
    sysop.down = 880;
    sysop.msg = "1";
    sysop.files = "1";
    add(sysop);

    // The example user under another name and place.
    storeduser u = exampleuser("TOBIAS \"TOBY\" RENN");
    u.city = "NORTH AVERY, NB";
    u.alias = "TOBY";
    u.phone = "555-0142";
    u.pwd = "KITE";
    u.timeremaining = 60;
    u.xp_time = 0;
    u.lutime = dostime(18, 2, 10);
    add(u);

    u = {};
    u.name = "J\x81RGEN BRACKWATER";  // CP437 u-umlaut
    u.city = "LAKE SORREL";
    u.alias = "";  // no alias
    u.phone = "555-0177";
    u.pwd = "";
    u.times = 7;
    u.help = 6;
    u.video = 0;
    u.priv = 1;
    u.width = 40;
    u.len = 16;
    u.xp_priv = 0;
    u.ludate = dosdate(1994, 7, 15);
    u.lutime = dostime(10, 30, 20);
    u.xkeys = keyset("A");
    u.up = -3;  // a counter that went below zero
    u.down = 0;
    u.msg = "12";
    u.files = "3";
    add(u);

    u = {};
    u.name = "RENATA VOSS";
    u.city = "H\x94LLENSTADT";  // CP437 o-umlaut
    u.alias = "SPARROW";
    u.phone = "555-0199";
    u.pwd = "QUILLS";
    u.times = 655;
    u.help = 32;
    u.video = 2;
    u.bits = 0x1F;
    u.bits2 = 0xDB;
    u.priv = 8;
    u.width = 132;
    u.len = 43;
    u.credit = 250;
    u.debit = 75;
    u.xp_priv = 5;
    u.xp_date = dosdate(1997, 1, 1);
    u.xp_mins = -30;
    u.xp_flag = 3;
    u.ludate = dosdate(1996, 11, 2);
    u.xkeys = keyset("BCDX");
    u.up = 40960;
    u.down = 102400;
    u.downtoday = 2048;
    u.msg = "GENERAL";
    u.files = "UPLOADS";
    u.compress = 1;
    add(u);

    u = {};
    u.name = "WILLEM TRASK";
    u.city = "MILLBRAKE, WA";
    u.alias = "DUSTY";
    u.phone = "555-0123";
    u.pwd = "OWLS";
    u.times = 1;
    u.help = 4;
    u.video = 1;
    u.bits2 = 0x01;  // a bad logon on record
    u.priv = 65534;  // TWIT
    u.width = 80;
    u.len = 24;
    u.xp_priv = 65534;
    u.ludate = dosdate(1995, 2, 28);
    u.xkeys = 0;
    u.msg = "1";
    u.files = "1";
    add(u);

    u = {};
    u.name = "";  // an erased user: the board left the record with no name
    u.city = "";
    u.phone = "";
    u.priv = 0;
    add(u);

    // The remaining users are generated, with a few fixed touches.
    for (std::uint32_t seed = 1; users.size() < 20; ++seed) {
        storeduser g = inventuser(seed);
        if (seed == 3) g.video = 7;                                      // a video code that has no name
        if (seed == 5) g.help = 0;                                       // a help code that has no name
        if (seed == 6) g.priv = 11;                                      // HIDDEN
        if (seed == 8) g.priv = 9;                                       // a level without a name
        if (seed == 9) g.city = "ST. OSWINE-ON-THE-MARSH, NORTHBRIDGE";  // 36 characters, no NUL
        add(g);
    }
    return users;
}

}  // namespace invent
