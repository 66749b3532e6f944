#include "textfile.h"

#include <cerrno>
#include <memory>

#include "osfile.h"

namespace vorn {

namespace {

class diskfile : public fdsink {
public:
    explicit diskfile(int handle) : fdsink(handle), handle_(handle) {}
    int handle() const { return handle_; }

private:
    int handle_;
};

class osoutputfileset : public outputfiles {
public:
    int create(const char* name, outsink*& sink) override {
        int handle = -1;
        if (int err = createfile(name, handle)) return err;
        sink = new diskfile(handle);
        return 0;
    }

    int close(outsink* sink) override {
        std::unique_ptr<diskfile> file(static_cast<diskfile*>(sink));
        return closefile(file->handle());
    }
};

}  // namespace

outputfiles& osoutputfiles() {
    static osoutputfileset files;
    return files;
}

textfile::textfile(outputfiles& files, const char* name, std::uint16_t segment)
    : files_(&files), segment_(segment) {
    if (int err = files.create(name, sink_)) fail(err, ioop::create, at::create);
    writer_.emplace(*sink_);
}

textfile::~textfile() {
    if (!sink_) return;
    if (!failed_) writer_->flush();
    files_->close(sink_);
}

void textfile::fail(int err, ioop op, std::uint16_t offset) {
    if (err == EINTR) throw breakrequest{};
    failed_ = true;
    throw runtimeerror{runerrorcode(err, op), {segment_, offset}};
}

void textfile::writeln(std::initializer_list<std::string_view> pieces) {
    if (int err = writer_->writeline(pieces)) fail(err, ioop::write, at::write);
}

void textfile::close() {
    int err = writer_->flush();
    outsink* sink = sink_;
    if (err) fail(err, ioop::write, at::close);
    sink_ = nullptr;
    if (int close_err = files_->close(sink)) fail(close_err, ioop::close, at::close);
}

}  // namespace vorn
