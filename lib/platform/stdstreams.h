// The standard streams: the console's input and output, and the diagnostics' error stream.
#pragma once

#include <string_view>

#include "io/stream.h"

namespace vorn {

enum class standardstream { input, output, error };

// The stream, or one that fails as not open when its handle was closed at start. A wait on
// them is cut short when Ctrl-C is pressed or the program is asked to end, however the signal
// falls.
insource& standardinput();
outsink& standardoutput();
outsink& standarderror();

// The line end of the system's own text files, for help texts and diagnostics.
std::string_view systemnewline();

}  // namespace vorn
