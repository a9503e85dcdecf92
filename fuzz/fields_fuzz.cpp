// SPDX-License-Identifier: MIT
// fraclit-translate's command line and field scanner, the whole program run
// in process on descriptors of memory.
//
// With the first byte's top bit clear, the bytes choose one field, a
// delimiter and a few options, and the rest is standard input: one chosen
// field and a delimiter take the 64-byte scan that finds the field as the
// lines are split, and the same field beside a second, far past any line's
// fields, takes the general split; the two must write the same bytes and
// end with the same status. With it set, the bytes are the arguments
// themselves (split at NUL bytes) over a fixed input: any status is 0, 1 or
// 2, and a usage error (2) writes nothing to standard output.
#include "fuzz_check.hpp"

#include "translate.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// A descriptor of memory holding `bytes`, read from its start.
int memoryFile(std::string_view bytes) {
    const int descriptor = memfd_create("fields_fuzz", 0);
    FUZZ_CHECK(descriptor >= 0);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        FUZZ_CHECK(count > 0);
        written += static_cast<std::size_t>(count);
    }
    FUZZ_CHECK(lseek(descriptor, 0, SEEK_SET) == 0);
    return descriptor;
}

// What the descriptor holds, from its start.
std::string contents(int descriptor) {
    std::string text;
    FUZZ_CHECK(lseek(descriptor, 0, SEEK_SET) == 0);
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        FUZZ_CHECK(count >= 0);
        if (count == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

struct Result {
    std::string out;
    int status;
};

// The program on `arguments` (without its name) and `input`, its
// diagnostics dropped.
Result run(const std::vector<std::string>& arguments, std::string_view input) {
    static std::FILE* const err = std::fopen("/dev/null", "w");
    FUZZ_CHECK(err != nullptr);
    std::vector<std::string> owned;
    owned.emplace_back("fraclit-translate");
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int in = memoryFile(input);
    const int out = memoryFile({});
    const int status =
        fraclit::runTranslate(static_cast<int>(owned.size()), argv.data(), in, out, err);
    Result result{contents(out), status};
    close(in);
    close(out);
    return result;
}

// The options the third byte's bits add.
std::vector<std::string> flagOptions(uint8_t flags) {
    std::vector<std::string> options;
    if ((flags & 1) != 0) {
        options.emplace_back("--header");
    }
    if ((flags & 2) != 0) {
        options.emplace_back("-z");
    }
    if ((flags & 4) != 0) {
        options.emplace_back("--exact");
    }
    if ((flags & 8) != 0) {
        options.emplace_back("--missing-token=NA");
    }
    if ((flags & 16) != 0) {
        options.emplace_back("--syntax=python");
    }
    if ((flags & 32) != 0) {
        options.emplace_back("--decimal-separator=,");
    }
    if ((flags & 64) != 0) {
        options.emplace_back("--format=json");
    }
    return options;
}

void scannedAgainstGeneral(const uint8_t* data, std::size_t size) {
    if (size < 3) {
        return;
    }
    const std::string field = std::to_string(1 + (data[0] & 7));
    const char delimiter = data[1] == 0 ? ',' : static_cast<char>(data[1]);
    std::vector<std::string> scanned = flagOptions(data[2]);
    scanned.push_back("-d" + std::string(1, delimiter));
    std::vector<std::string> general = scanned;
    scanned.push_back("--field=" + field);
    general.push_back("--field=" + field + ",1000000");
    const std::string_view input(reinterpret_cast<const char*>(data + 3), size - 3);
    const Result one = run(scanned, input);
    const Result other = run(general, input);
    FUZZ_CHECK(one.status == other.status);
    FUZZ_CHECK(one.out == other.out);
}

void anyArguments(const uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty() && arguments.size() < 16) {
        const std::size_t end = rest.find('\0');
        arguments.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const Result result = run(arguments, "id,price\n1,2.5\n\"a,b\",x\n3\r\n");
    FUZZ_CHECK(result.status >= 0 && result.status <= 2);
    FUZZ_CHECK(result.status != 2 || result.out.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 0x80) == 0) {
        scannedAgainstGeneral(data, size);
    } else {
        anyArguments(data, size);
    }
    return 0;
}
