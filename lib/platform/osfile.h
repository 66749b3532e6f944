// The operating-system layer: every system call of the programs is made here. Files are
// addressed by small integer handles; errors come back as errno values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "stream.h"

namespace vorn {

// Read-only access to an existing file, used for the user file. Tests and fuzzers replace it
// with files held in memory.
class readfiles {
public:
    virtual ~readfiles() = default;
    // Opens name for reading while other processes may go on reading and writing it.
    virtual int open(const char* name, int& handle) = 0;
    // Reads buffer.size() bytes from offset; got is smaller only at the end of the file.
    virtual int readat(int handle, std::uint64_t offset, std::span<std::uint8_t> buffer,
                       std::size_t& got) = 0;
    virtual void close(int handle) = 0;
};

readfiles& osreadfiles();

// Creates name for writing, emptying an existing file of that name.
int createfile(const char* name, int& handle);
// Closes a handle; returns the errno of a failed close (data that never reached the disk).
int closefile(int handle);

class fdsink : public outsink {
public:
    explicit fdsink(int handle) : handle_(handle) {}
    int writeall(std::string_view bytes, std::size_t& written) override;

private:
    int handle_;
};

class fdsource : public insource {
public:
    explicit fdsource(int handle) : handle_(handle) {}
    int readsome(std::span<char> buffer, std::size_t& got) override;

private:
    int handle_;
};

// Brings the process up: Ctrl-C sets the break flag instead of killing the process, a closed
// pipe becomes a failed write instead of a signal, and standard handles that were closed at
// start stay reserved so that no file opened later takes their place.
void startprocess();

// The console's streams: standard input and output, or streams that fail with EBADF when the
// handle was closed at start.
insource& standardinput();
outsink& standardoutput();

// True once Ctrl-C was pressed. requestbreak and clearbreak serve tests.
bool breakpending();
void requestbreak();
void clearbreak();

}  // namespace vorn
