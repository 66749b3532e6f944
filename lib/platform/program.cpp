#include "platform/program.h"

#include <array>

#include "platform/os.h"

namespace vorn {

console& startconsoleprogram(std::error_code& start) {
    start = startprocess();
    static std::array<char, outputbuffersize> buffer;
    static console con(standardinput(), standardoutput(), buffer);
    return con;
}

}  // namespace vorn
