/*
 * Creates an output file, writes it through a buffer and turns a failed create, flush or close
 * into a thrown error, with failed_ telling the destructor whether buffered text may still go out.
 */
#include "platform/textfile.h"

namespace vorn {

namespace {

outputfileptr createfile(outputfiles& files, const char* name, std::uint16_t segment) {
    std::error_code error;
    outputfileptr file = files.create(name, error);
    if (!file) throwioerror(error, ioop::create, {segment, at::create});
    return file;
}

}  // namespace

textfile::textfile(outputfiles& files, const char* name, std::uint16_t segment, std::span<char> buffer)
    : segment_(segment), file_(createfile(files, name, segment)), writer_(*file_, buffer) {}

textfile::~textfile() {
    if (file_ && !failed_) (void)writer_.flush();
}

void textfile::fail(std::error_code error, ioop op, std::uint16_t offset) {
    // Cut short by Ctrl-C, the file itself is sound: its whole lines still go out.
    if (!isinterrupted(error)) failed_ = true;
    throwioerror(error, op, {segment_, offset});
}

void textfile::close() {
    if (std::error_code error = writer_.flush()) fail(error, ioop::write, at::close);
    const std::error_code error = file_->close();
    // Reset before a failed close is raised, so that the destructor finds no file and does not
    // flush again.
    file_.reset();
    if (error) fail(error, ioop::close, at::close);
}

}  // namespace vorn
