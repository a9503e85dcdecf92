// SPDX-License-Identifier: MIT
// fraclit-translate's diagnostics of the run: a failed literal's line, once
// per literal, and the warnings said once after the run.
#include "run.hpp"

#include <cstring>

#include <sys/stat.h>

namespace fraclit {

// Puts the run's troubles into words. For a literal that failed, diagnose() notes the failure,
// builds the whole line in a Message that startMessage() begins, and hands it over with one
// write(); its result tells the caller whether to go on. writeNotes() changes nothing: it reads
// flags the run has gathered by then and prints straight to err_, so its answer is right only
// after the last line was taken.
void Run::writeNotes() const {
    if (fieldMode_ && dataLines_ && !fieldSeen_) {
        // No newline yet: whichever branch follows ends the line with its hint.
        std::fprintf(err_,
                     "%s: warning: field %s was on no %s: every %s was passed through as it was",
                     PROGRAM, options_.fieldsText, where_, where_);
        if (options_.blankSeparated) {
            std::fprintf(err_, " (without -d, fields are separated by blanks; for comma-separated "
                               "values give -d,)\n");
        } else {
            const auto byte = static_cast<unsigned char>(options_.delimiter);
            // Only visible ASCII is shown as itself: a comma gives ',', a tab 0x09 and a space
            // 0x20.
            if (byte > 0x20 && byte < 0x7f) {
                std::fprintf(err_, " (fields end at '%c', but not inside double quotes)\n", byte);
            } else {
                std::fprintf(
                    err_, " (fields end at the byte 0x%02x, but not inside double quotes)\n", byte);
            }
        }
    }
    if (carriageReturnsOnly_) {
        std::fprintf(err_,
                     "%s: warning: the input has carriage returns and no line feed: it was "
                     "read as one line (convert it with tr '\\r' '\\n')\n",
                     PROGRAM);
    }
}

void Run::startMessage(Message& message, std::size_t number, std::size_t field) const {
    message.put(PROGRAM);
    message.put(": ");
    message.put(where_);
    message.put(' ');
    message.putNumber(number);
    if (field != 0) {
        message.put(", field ");
        message.putNumber(field);
    }
}

// Diagnoses a literal that failed; false when the run stops there.
bool Run::diagnose(std::size_t number, std::size_t field, std::string_view text,
                   NumberStatus status) {
    // Running out of memory isn't the literal's fault: it stops the run under every --invalid mode
    // and leaves anyFailed_ alone.
    if (status == NumberStatus::noMemory) {
        outOfMemory(number);
        return false;
    }
    anyFailed_ = true;
    if (options_.diagnosesFailures()) {
        Message message;
        startMessage(message, number, field);
        message.put(": ");
        putQuoted(message, text);
        if (status == NumberStatus::outOfRange) {
            message.put(": out of range: ");
            putOutOfRange(message, text, options_.translation);
        } else {
            message.put(": not a number literal");
            struct stat file {};
            // The order matters: stat() reads up to a NUL, which a string_view doesn't promise, so
            // only a whole argument, made from a C string, gets that far.
            const bool namesFile = field == 0 && std::strcmp(where_, "argument") == 0 &&
                                   text.find('\0') == text.npos && stat(text.data(), &file) == 0 &&
                                   !S_ISDIR(file.st_mode);
            if (namesFile) {
                message.put(" (to translate a file, give it on standard input: ");
                message.put(PROGRAM);
                message.put(" < ");
                putShellWord(message, text);
                message.put(')');
            } else {
                putReason(message, text, field != 0 ? "field" : where_, options_.translation);
            }
        }
        message.endLine();
        write(message);
    }
    return options_.invalid != InvalidMode::abort;
}

} // namespace fraclit
