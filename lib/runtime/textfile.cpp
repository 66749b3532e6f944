#include "runtime/textfile.h"

#include "platform/terminal.h"

namespace vorn {

namespace {

outputfileptr createfile(outputfiles& files, outputtarget target, const char* userfile, std::uint16_t segment) {
    std::error_code error;
    outputfileptr file;
    switch (target.way) {
        case outputtarget::how::inplace: file = files.create(target.name, userfile, error); break;
        case outputtarget::how::replace: file = files.replace(target.name, userfile, target.suffix, error); break;
        case outputtarget::how::standardoutput: file = files.createstandardoutput(userfile, error); break;
    }
    if (error == fileerror::kept_file) error = runerrc::same_as_userfile;
    if (!file) throwioerror(error, ioop::create, {segment, at::open}, target.name);
    return file;
}

}  // namespace

textform terminalform(bool utf8) { return utf8 || utf8locale() ? textform::terminalutf8 : textform::terminalascii; }

std::optional<textform> terminalformof(const char* name, bool utf8) {
    if (!namesterminal(name)) return std::nullopt;
    return terminalform(utf8);
}

textfile::textfile(outputfiles& files, outputtarget target, const char* userfile, std::uint16_t segment,
                   std::span<char> buffer, std::string_view lineend)
    : segment_(segment),
      name_(target.name),
      lineend_(lineend),
      file_(createfile(files, target, userfile, segment)),
      writer_(*file_, buffer) {
    // A write that fails part way is cut back to the last whole line (see fail), and a stop
    // writes out every line buffered: lines split between two blocks never stay split.
    writer_.writeinblocks();
}

textfile::~textfile() {
    if (file_ && !failed_) (void)writer_.flush();
}

void textfile::fail(std::error_code error, ioop op, std::uint16_t offset) {
    // Cut short by Ctrl-C or a request to end, the file itself is sound: its whole lines still
    // go out. After a write that failed part way, such as on a full disk, the part of a line
    // it left is cut off again.
    if (!isinterrupted(error)) {
        failed_ = true;
        if (file_ && writer_.bytesout() != writer_.wholeunitsout()) (void)file_->truncate(writer_.wholeunitsout());
    }
    throwioerror(error, op, {segment_, offset}, name_);
}

bool textfile::rewrite(std::uint64_t offset, std::string_view bytes) {
    if (std::error_code error = writer_.flush()) fail(error, ioop::write, at::write);
    const std::error_code error = file_->writeat(offset, bytes);
    if (error == std::errc::not_supported) return false;
    if (error) fail(error, ioop::write, at::write);
    return true;
}

void textfile::close() {
    if (std::error_code error = writer_.flush()) fail(error, ioop::write, at::close);
    const std::error_code error = file_->close();
    file_.reset();
    if (error) fail(error, ioop::close, at::close);
}

}  // namespace vorn
