/*
 * Passes an export's bytes on to standard output, fetched at each call.
 */
#include "platform/exportfiles.h"

#include "platform/os.h"

namespace vorn {

ioresult standardoutputfile::writeall(std::string_view bytes) { return standardoutput().writeall(bytes); }

}  // namespace vorn
