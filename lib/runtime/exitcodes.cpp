/*
 * Gives an error its run-time error number in two steps: the programs' own errors are matched
 * first, then the rest are sorted by classify and numbered by kind and by the operation that
 * failed. A kind with no number of its own ends as 5, access denied.
 */
#include "runtime/exitcodes.h"

#include "io/ioerror.h"
#include "platform/oserrors.h"
#include "runtime/runerror.h"

namespace vorn {

namespace {

int systemrunerrorcode(oserrorkind kind, ioop op) {
    const bool writing = op == ioop::write || op == ioop::close;
    switch (kind.failure) {
        // The same failure is 2 when opening an existing file and 3 for any other operation, such
        // as creating one.
        case osfailure::file_not_found: return op == ioop::open_existing ? rt_file_not_found : rt_path_not_found;
        case osfailure::path_not_found: return rt_path_not_found;
        case osfailure::too_many_open_files: return rt_too_many_open_files;
        case osfailure::no_space: return writing ? rt_disk_full : rt_access_denied;
        // On Windows a write-protected disk has critical 0 and gives 150; system error 21 has
        // critical 2 and gives 152.
        case osfailure::critical: return rt_write_protected + kind.critical;
        case osfailure::not_open: return op == ioop::read ? rt_not_open_for_input : rt_not_open_for_output;
        case osfailure::no_memory: return rt_not_enough_memory;
        case osfailure::reader_gone: break;  // no run-time error: the program ends by SIGPIPE
        case osfailure::not_a_file:          // a read of a folder delivers nothing of what it asked
            return op == ioop::read ? rt_read_short : rt_access_denied;
        case osfailure::other: break;
    }
    return rt_access_denied;
}

}  // namespace

int runerrorcode(std::error_code error, ioop op) {
    if (error == iocondition::short_read) return rt_read_short;
    // Tested before the categories below, which would turn it into 5.
    if (error == runerrc::not_a_number) return rt_invalid_numeric;
    if (error.category() == runcategory() || error.category() == filecategory()) return rt_access_denied;
    return systemrunerrorcode(classify(error), op);
}

}  // namespace vorn
