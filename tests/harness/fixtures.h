// Invented data shared by several tests: the example user (invent/invent.h) packed and its
// export line, and user files that no program can read.
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "harness/programrun.h"
#include "invent/invent.h"
#include "platform/oserrors.h"
#include "vornuser/storeduser.h"

namespace vorntest {

using invent::exampleuser;

// A stored user as the reader hands it on: its packed record, read where it lies by the
// storeduser it gives (which lasts as long as the record).
struct packedrecord {
    vorn::userbuftype buffer;
    operator vorn::storeduser() const { return vorn::storeduser(buffer.bytes); }  // NOLINT(google-explicit-constructor)
};
inline packedrecord packed(const invent::storeduser& stored) { return {{invent::packstored(stored)}}; }

// The example user's export line, 200 characters, without its line end.
inline const std::string exampleline =
    "\"SAMPLE USER\",\"RIVER CITY, ST\",\"SAMPLER\",\"555-0100\",\"\",42,REGULAR,ANSI,Y,N,Y,N,N,N,Y,N,Y,Y,Y,"
    "NORMAL,0,80,24,0,0,NORMAL,19961231,0,0,19950612,\"12      A                       \",0,0,1024,20480,"
    "\"1\",\"1\",0";

// The header line of USER.CSV, with its line end.
inline const std::string csvheaderline =
    "NAME,CITY,ALIAS,PHONE,PASSWORD,TIMES,HELP,VIDEO,HOTKEYS,NOTAVAIL,FSR,NERD,NOULIST,BADLOGON,IBMCHARS"
    ",BORED,MORE,CONFIGURED,CLS,PRIV,DELFLAG,WIDTH,LEN,CREDIT,DEBIT,XP_PRIV,XP_DATE,XP_MINS,XP_FLAG,LUDATE"
    ",KEYS,LANG,PROTO,UP,DOWN,MSG,FILES,COMPRESS\r\n";

// The errors the system gives for a file that is not there and for a directory opened as a
// file, as the programs' diagnostics name them.
#ifdef _WIN32
inline const std::error_code filenotfound{2, std::system_category()};  // ERROR_FILE_NOT_FOUND
inline const std::error_code isadirectory{5, std::system_category()};  // ERROR_ACCESS_DENIED
#else
inline const std::error_code filenotfound{ENOENT, std::system_category()};
inline const std::error_code isadirectory{EISDIR, std::system_category()};
#endif

// The words the system has for an error, as the programs' diagnostics give them.
inline std::string reason(std::error_code error) {
    char words[256];
    return std::string(vorn::describe(error, words));
}

// User files that cannot be read: the reader sees no user at all.
enum class brokenuserfile { missing, empty, hundredbytes, directory, unreadable };

inline void placeuserfile(const tempdir& dir, brokenuserfile kind) {
    const std::string path = dir.file("USER.BBS");
    switch (kind) {
        case brokenuserfile::missing: break;
        case brokenuserfile::empty: dir.write("USER.BBS", ""); break;
        case brokenuserfile::hundredbytes:  // too short to tell the stride
            dir.write("USER.BBS", std::string(100, '\x7F'));
            break;
        case brokenuserfile::directory: std::filesystem::create_directory(path); break;
        case brokenuserfile::unreadable:  // Windows keeps no such permission: there it stays readable
            dir.write("USER.BBS", invent::buildfile({invent::inventuser(1)}, 12));
            std::filesystem::permissions(path, std::filesystem::perms::none);
            break;
    }
}

}  // namespace vorntest
