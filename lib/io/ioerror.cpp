/*
 * Supplies the wording and the single category objects behind the error codes and conditions
 * declared in the header. A fileerror becomes a std::error_code holding its number and
 * filecategory(), and its text is looked up from that number only when words() or message() is
 * called.
 */
#include "io/ioerror.h"

namespace vorn {

namespace {

class filerefusals final : public wordedcategory {
public:
    const char* name() const noexcept override { return "vorn-file"; }
    std::string_view words(int value) const noexcept override {
        switch (static_cast<fileerror>(value)) {
            case fileerror::kept_file: return "is the file it must never be";
            case fileerror::standard_output: return "is standard output's file (-o - writes the export there)";
            case fileerror::partial_in_the_way:
                return "a file of its partial export's name is in the way, and no run left it";
            case fileerror::being_written:
                return "another run is writing this export now; the last one stays until that run ends";
            case fileerror::folder_unwritable:
                return "cannot write in its folder, where a new export is made beside the last one";
            case fileerror::shared_folder:
                return "is another user's link or file in a folder others can write: not followed, not taken over";
        }
        // Reached by a number that names no enumerator, such as 0 or 7; the switch has no default,
        // so a compiler can warn when a new fileerror lacks its words.
        return "unknown error";
    }
};

// Keeps the base class's equivalent(), so a code of another category matches short_read only if
// that category says so in its own equivalent() or default_error_condition().
class ioconditions final : public std::error_category {
public:
    const char* name() const noexcept override { return "vorn-io"; }
    std::string message(int value) const override {
        switch (static_cast<iocondition>(value)) {
            case iocondition::short_read: return "a read delivered less than asked";
        }
        return "unknown condition";
    }
};

}  // namespace

const wordedcategory& filecategory() {
    // Error codes compare categories by address, so every caller must get this one object; it is
    // built on the first call, which C++ makes safe between threads.
    static const filerefusals category;
    return category;
}

const std::error_category& ioconditioncategory() {
    static const ioconditions category;
    return category;
}

}  // namespace vorn
