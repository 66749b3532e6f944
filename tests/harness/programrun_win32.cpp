// Running the built programs on Windows: CreateProcess with the standard handles redirected to
// files. Signals, pseudo-terminals and the rest of POSIX have no part here; the tests that
// need them skip on Windows.
#include <windows.h>

#include <chrono>
#include <filesystem>

#include "harness/programrun.h"

namespace vorntest {

namespace {

namespace fs = std::filesystem;

// One word of a command line, quoted as the C runtime reads it back.
std::string quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

HANDLE inherited(const fs::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return ::CreateFileW(path.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string readback(const fs::path& path) { return readfile(path.string()).value_or(""); }

// Runs args in dir with standard input from input; standard output and error to files.
runresult run(const std::vector<std::string>& args, const std::string& dir, const runoptions& options) {
    const tempdir io;
    io.write("input", options.input);
    const HANDLE in = options.close_input ? nullptr : inherited(io.file("input"), GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = options.close_output        ? nullptr
                       : options.output_to.empty() ? inherited(io.file("output"), GENERIC_WRITE, CREATE_ALWAYS)
                                                   : inherited(options.output_to, GENERIC_WRITE, OPEN_EXISTING);
    const HANDLE err = inherited(io.file("error"), GENERIC_WRITE, CREATE_ALWAYS);

    std::string command;
    for (const std::string& word : args) command += (command.empty() ? "" : " ") + quoted(word);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    runresult result;
    // Wine, loaded by many runs at once, now and then fails to start a process; a few tries
    // more tell that from a program that cannot start at all.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) ::Sleep(200);
        started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &startup,
                                   &process);
    }
    if (started) {
        if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.timeout.count())) == WAIT_TIMEOUT) {
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
            result.timedout = true;
        } else {
            DWORD code = 0;
            ::GetExitCodeProcess(process.hProcess, &code);
            result.exitcode = static_cast<int>(code);
        }
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    }
    for (HANDLE handle : {in, out, err})
        if (handle && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    result.out = readback(io.file("output"));
    result.err = readback(io.file("error"));
    return result;
}

}  // namespace

bool runningasroot() { return false; }

// Wine starts the programs itself, as it starts the tests.
bool programswrapped() { return false; }

runresult runbuilt(const std::string& program, const tempdir& dir, const runoptions& options) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    return run(args, dir.path(), options);
}

runresult runcommand(const std::vector<std::string>& args) {
    runoptions options;
    runresult result = run(args, fs::current_path().string(), options);
    result.out += result.err;
    return result;
}

}  // namespace vorntest
