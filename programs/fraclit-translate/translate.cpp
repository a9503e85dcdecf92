// SPDX-License-Identifier: MIT
#include "translate.hpp"

#include "array.hpp"
#include "help.hpp"
#include "input.hpp"
#include "options.hpp"
#include "output.hpp"
#include "parallel.hpp"
#include "run.hpp"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace fraclit {

int runTranslate(int argc, char** argv, int in, int out, std::FILE* err) noexcept {
    Options options;
    Array<const char*> literals;
    const Parsed parsed = parseArguments(argc, argv, options, literals, err);
    switch (parsed) {
    case Parsed::help:
    case Parsed::version:
        return writeInformation(parsed, out, err);
    case Parsed::usageError:
        return 2;
    case Parsed::noMemory:
        std::fprintf(err, "%s: out of memory\n", PROGRAM);
        return 1;
    case Parsed::run:
        break;
    }
    if (!options.lineBufferedGiven) {
        options.lineBuffered = isatty(out) == 1;
    }

    Output output;
    Run run(options, output, err, literals.size() > 0 ? "argument" : "line");
    if (!output.open(out, BLOCK) || !run.allocate()) {
        std::fprintf(err, "%s: out of memory\n", PROGRAM);
        return 1;
    }
    // With --field, the tsv header names the first line's fields: the run
    // writes it.
    if (options.output.format == OutputFormat::tsv && options.tsvHeader && !options.fieldMode()) {
        writeTsvHeader(output, options.output.terminator);
        if (options.lineBuffered) {
            output.flush(); // a co-process may read it before writing anything
        }
    }
    int readError = 0;
    if (literals.size() > 0) {
        translateArguments(run, literals);
    } else {
        // Lines in chunks, translated by as many threads as there are
        // processors to run them; on one, or without the chunks' memory,
        // block by block as they are read.
        const std::size_t processors = processorsAvailable();
        bool inChunks = false;
        if (processors > 1 && takesChunks(options)) {
            readError = translateInChunks(run, in, processors, inChunks);
        }
        if (!inChunks) {
            readError = translateInput(run, in, options.output.terminator, options.delimiter);
        }
    }
    run.writeNotes();
    // Whatever is still buffered must reach its destination too.
    if (!output.flush()) {
        // A closed pipe means the reader has all it wants: nothing to report.
        if (output.error() != EPIPE) {
            std::fprintf(err, "%s: write error: %s\n", PROGRAM, std::strerror(output.error()));
        }
        return 1;
    }
    if (readError != 0) {
        std::fprintf(err, "%s: read error: %s\n", PROGRAM, std::strerror(readError));
        return 1;
    }
    if (run.usageFailed()) {
        return 2;
    }
    if (run.resourceFailed()) {
        return 1;
    }
    const bool failuresCount =
        options.invalid == InvalidMode::fail || options.invalid == InvalidMode::abort;
    return run.anyFailed() && failuresCount ? 1 : 0;
}

} // namespace fraclit
