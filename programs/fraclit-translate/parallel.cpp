// SPDX-License-Identifier: MIT
// Whole lines in chunks. The main thread fills a chunk's block from the
// input, cuts it after its last complete line and hands it on; a worker
// splits it into lines and translates them (markMissing included) into the
// chunk's own arrays; the main thread, taking the chunks in the order they
// were read, writes their lines through the run, which diagnoses and stops
// exactly as it does for lines it translates itself. The line not yet ended
// moves to the front of the next chunk's block. Each chunk's memory is had
// before it is read into, by the main thread: a worker allocates nothing.
#include "parallel.hpp"

#include "lines.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace fraclit {
namespace {

// A chunk's block holds this many bytes (more for a longer line), and at
// most this many lines are cut from it at once.
constexpr std::size_t CHUNK = std::size_t{128} << 10;
constexpr std::size_t CHUNK_LINES = std::size_t{1} << 15;

// The most workers, and the chunks in flight: one for each worker, one for
// the one being read and one more for the one being written.
constexpr std::size_t MOST_WORKERS = 4;
constexpr std::size_t MOST_CHUNKS = MOST_WORKERS + 2;

// A worker's stack: the translations' blocks and the pattern's compiling.
constexpr std::size_t WORKER_STACK = std::size_t{2} << 20;

// The occurrences of `byte` in data[0, size): 16 bytes at a time, counted in
// the bytes of a vector (at most 255 rounds before they are added up).
std::size_t countByte(const char* data, std::size_t size, char byte) {
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    const __m128i zero = _mm_setzero_si128();
    while (size - at >= 16) {
        const std::size_t rounds = (size - at) / 16 < 255 ? (size - at) / 16 : 255;
        __m128i counts = zero;
        for (std::size_t i = 0; i < rounds; ++i, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, wanted));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; at < size; ++at) {
        count += data[at] == byte ? 1 : 0;
    }
    return count;
}

// Where data[0, size) is cut: after its last line end, or after its
// CHUNK_LINES-th; `lines` is how many lines end before the cut (0: none).
std::size_t cutAfterLines(const char* data, std::size_t size, char terminator, std::size_t& lines) {
    lines = countByte(data, size, terminator);
    if (lines == 0) {
        return 0;
    }
    if (lines <= CHUNK_LINES) {
        const void* last = memrchr(data, terminator, size);
        return static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
    }
    lines = CHUNK_LINES;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < CHUNK_LINES; ++i) {
        const void* found = std::memchr(data + cut, terminator, size - cut);
        cut = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
    }
    return cut;
}

// Whether a carriage return is among the bytes from `start` to `stop` but
// for one ending them (a CRLF line's, or a last line's).
bool carriageReturnInside(const char* start, const char* stop) {
    const std::size_t size = static_cast<std::size_t>(stop - start);
    return size > 1 && std::memchr(start, '\r', size - 1) != nullptr;
}

// One chunk: its block (BLOCK_SLACK bytes past `capacity` may be read), the
// complete lines handed on (bytes[0, size), `lines` of them) and, once
// translated, their texts, line endings, results and statuses; a worker's
// chunk also the output of its first `written` lines, as WrittenLines
// tells it. `done` is the number of the last chunk translated here, plus 1.
struct Chunk {
    char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    std::size_t lines = 0;
    Array<std::string_view> literals;
    Array<bool> carriageReturns;
    Array<Fraction> results;
    Array<NumberStatus> statuses;
    Output output;
    std::size_t written = 0;
    Array<DiagnosedLine> diagnosed;
    bool failed = false;
    std::atomic<uint32_t> done{0};

    Chunk() = default;
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk() { std::free(bytes); }

    [[nodiscard]] bool allocate() {
        bytes = static_cast<char*>(std::malloc(CHUNK + BLOCK_SLACK));
        capacity = bytes != nullptr ? CHUNK : 0;
        return bytes != nullptr && literals.reserve(CHUNK_LINES) &&
               carriageReturns.reserve(CHUNK_LINES) && results.reserve(CHUNK_LINES) &&
               statuses.reserve(CHUNK_LINES);
    }

    // Room for at least `size` bytes, what is held kept; false when the
    // heap refuses it.
    [[nodiscard]] bool holdAtLeast(std::size_t wanted) {
        std::size_t grown = capacity;
        while (grown < wanted) {
            if (grown > (SIZE_MAX - BLOCK_SLACK) / 2) {
                return false;
            }
            grown *= 2;
        }
        if (grown == capacity) {
            return true;
        }
        char* moved = static_cast<char*>(std::realloc(bytes, grown + BLOCK_SLACK));
        if (moved == nullptr) {
            return false;
        }
        bytes = moved;
        capacity = grown;
        return true;
    }

    // Room for a worker's output.
    [[nodiscard]] bool allocateOutput() {
        return output.openInMemory(4 * CHUNK) && diagnosed.reserve(64);
    }

    TranslatedLines translated() {
        return {literals.data(), carriageReturns.data(), results.data(), statuses.data(), lines};
    }

    WrittenLines writtenLines() {
        return {translated(), written, output.held(), diagnosed.data(), diagnosed.size(), failed};
    }

    // Nothing written yet.
    void unwritten() {
        output.clear();
        diagnosed.clear();
        written = 0;
        failed = false;
    }
};

// The chunk's lines split, translated and their missing values marked.
void translateChunk(Chunk& chunk, const Options& options) {
    const char terminator = options.output.terminator;
    const bool newlines = terminator == '\n';
    std::string_view* literal = chunk.literals.data();
    bool* carriageReturn = chunk.carriageReturns.data();
    auto add = [&](const char* start, const char* stop) {
        const bool endsInReturn = newlines && stop > start && stop[-1] == '\r';
        *carriageReturn++ = endsInReturn;
        *literal++ = Run::text(start, stop, endsInReturn);
        return true;
    };
    std::size_t start = 0;
    (void)forEachLine(chunk.bytes, start, 0, chunk.size, terminator, add);
    const std::size_t count = chunk.lines;
    translate(chunk.literals.data(), count, options.translation, chunk.results.data(),
              chunk.statuses.data());
    markMissing(options, chunk.literals.data(), count, chunk.results.data(), chunk.statuses.data());
}

// A failed line of a worker's chunk: a diagnosis that can't stop the run
// is kept for the main thread to write (where the line's output starts);
// one that stops it (an abort, a refused allocation) stops the chunk's
// writing before the line, which the main thread writes then.
struct ChunkFailures {
    Chunk& chunk;
    const Options& options;
};

bool onChunkFailure(void* failures, std::size_t index) {
    auto& [chunk, options] = *static_cast<ChunkFailures*>(failures);
    if (chunk.statuses[index] == NumberStatus::outOfMemory ||
        options.invalid == InvalidMode::abort) {
        return false;
    }
    chunk.failed = true;
    return !options.diagnosesFailures() ||
           chunk.diagnosed.push({index, chunk.output.held().size()});
}

// The chunk's translated lines written into its own output as far as they
// can be; when its memory is refused, none.
void writeChunk(Chunk& chunk, const Options& options) {
    chunk.unwritten();
    ChunkFailures failures{chunk, options};
    const std::size_t written =
        writeLines(chunk.output, options, chunk.translated(), true, onChunkFailure, &failures);
    if (chunk.output.failed()) {
        chunk.unwritten();
        return;
    }
    chunk.written = written;
}

// Each line handed to the run as it is (header lines among them).
struct AddEachLine {
    Run& run;
    bool operator()(const char* start, const char* stop) { return run.addInput(start, stop); }
};

class Chunks {
public:
    Chunks(Run& run, int in) : run_(run), in_(in), terminator_(run.options().output.terminator) {}
    Chunks(const Chunks&) = delete;
    Chunks& operator=(const Chunks&) = delete;
    ~Chunks() { stopWorkers(); }

    // The first chunk's memory; false when the heap refuses it.
    [[nodiscard]] bool open() { return chunks_[0].allocate(); }

    int translateAll(std::size_t workers);

private:
    Chunk& chunkOf(uint32_t number) { return chunks_[(number - first_) % chunkCount_]; }
    void startWorkers(std::size_t workers);
    void stopWorkers();
    static void* work(void* chunks);
    void workLoop();
    void translateTaken(uint32_t number, const Options& options);
    bool fill(Chunk& chunk, std::size_t& end, int& error);
    bool handOn(Chunk& chunk, std::size_t cut, std::size_t lines);
    bool writeOldest();
    bool writeAll();

    Run& run_;
    const int in_;
    const char terminator_;
    Chunk chunks_[MOST_CHUNKS];
    std::size_t chunkCount_ = 1;
    uint32_t first_ = 0; // the first chunk handed on to the workers, in chunks_[0]
    pthread_t threads_[MOST_WORKERS]{};
    std::size_t workers_ = 0;
    bool stopped_ = false;  // the run stopped: what follows isn't written
    bool atEnd_ = false;    // the input's end was read
    uint32_t written_ = 0;  // chunks written (or, once stopped, waited for)
    uint32_t handedOn_ = 0; // chunks handed on
    // Shared with the workers: the chunks handed on, those taken by a
    // worker, and the end of the work.
    std::atomic<uint32_t> published_{0};
    std::atomic<uint32_t> taken_{0};
    std::atomic<bool> stopping_{false};
};

// Workers and the chunks they need, as many as the heap and the system
// give (none: the main thread translates each chunk itself).
void Chunks::startWorkers(std::size_t workers) {
    workers = workers < MOST_WORKERS ? workers : MOST_WORKERS;
    if (!chunks_[0].allocateOutput()) {
        return;
    }
    while (chunkCount_ < workers + 2 && chunks_[chunkCount_].allocate() &&
           chunks_[chunkCount_].allocateOutput()) {
        ++chunkCount_;
    }
    if (chunkCount_ < 3) {
        chunkCount_ = 1;
        return;
    }
    workers = chunkCount_ - 2;
    // The chunks handed on so far were translated and written here: the
    // workers take the next, which is being read into chunks_[0].
    first_ = handedOn_;
    taken_.store(handedOn_, std::memory_order_relaxed);
    published_.store(handedOn_, std::memory_order_relaxed);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        chunkCount_ = 1;
        return;
    }
    (void)pthread_attr_setstacksize(&attributes, WORKER_STACK);
    while (workers_ < workers &&
           pthread_create(&threads_[workers_], &attributes, work, this) == 0) {
        ++workers_;
    }
    (void)pthread_attr_destroy(&attributes);
    if (workers_ == 0) {
        chunkCount_ = 1;
    }
}

void Chunks::stopWorkers() {
    if (workers_ == 0) {
        return;
    }
    stopping_.store(true, std::memory_order_release);
    published_.fetch_add(1, std::memory_order_release);
    published_.notify_all();
    for (std::size_t i = 0; i < workers_; ++i) {
        (void)pthread_join(threads_[i], nullptr);
    }
    workers_ = 0;
}

void* Chunks::work(void* chunks) {
    static_cast<Chunks*>(chunks)->workLoop();
    return nullptr;
}

// Takes the next chunk handed on, translates it and says so, until stopped.
void Chunks::workLoop() {
    const Options& options = run_.options();
    for (;;) {
        uint32_t taken = taken_.load(std::memory_order_relaxed);
        const uint32_t published = published_.load(std::memory_order_acquire);
        if (stopping_.load(std::memory_order_acquire)) {
            return;
        }
        if (taken == published) {
            published_.wait(published, std::memory_order_acquire);
            continue;
        }
        if (!taken_.compare_exchange_weak(taken, taken + 1, std::memory_order_relaxed)) {
            continue;
        }
        translateTaken(taken, options);
    }
}

// Chunk `number`, taken, translated and written into its output.
void Chunks::translateTaken(uint32_t number, const Options& options) {
    Chunk& chunk = chunkOf(number);
    translateChunk(chunk, options);
    writeChunk(chunk, options);
    chunk.done.store(number + 1, std::memory_order_release);
    chunk.done.notify_one();
}

// Reads once into the chunk's block from `end` (a file fills it; a pipe or
// a terminal gives what it has, which is then handed on at once, as the
// block-by-block reading does); false on a read error (`error`).
bool Chunks::fill(Chunk& chunk, std::size_t& end, int& error) {
    while (end < chunk.capacity && !atEnd_) {
        const ssize_t count = read(in_, chunk.bytes + end, chunk.capacity - end);
        if (count >= 0) {
            atEnd_ = count == 0;
            end += static_cast<std::size_t>(count);
            break;
        }
        if (errno != EINTR) {
            error = errno;
            return false;
        }
    }
    return true;
}

// Hands on the chunk's first `lines` lines, bytes[0, cut): to the workers,
// or translated here when there are none. Lines before the run takes them
// directly (header lines) go to the run one by one instead, once every
// chunk before them is written. False when the run stops.
bool Chunks::handOn(Chunk& chunk, std::size_t cut, std::size_t lines) {
    if (!run_.takesLinesDirectly()) {
        if (!writeAll()) {
            return false;
        }
        AddEachLine each{run_};
        std::size_t start = 0;
        return forEachLine(chunk.bytes, start, 0, cut, terminator_, each) && run_.process();
    }
    chunk.size = cut;
    chunk.lines = lines;
    if (workers_ == 0) {
        translateChunk(chunk, run_.options());
        chunk.unwritten();
        chunk.done.store(handedOn_ + 1, std::memory_order_relaxed);
    }
    ++handedOn_;
    if (workers_ > 0) {
        published_.store(handedOn_, std::memory_order_release);
        published_.notify_one();
    }
    return true;
}

// Waits for the oldest chunk handed on and writes its lines, unless the run
// has stopped. False when it has.
bool Chunks::writeOldest() {
    Chunk& chunk = chunkOf(written_);
    const uint32_t wanted = written_ + 1;
    for (uint32_t seen = chunk.done.load(std::memory_order_acquire); seen != wanted;
         seen = chunk.done.load(std::memory_order_acquire)) {
        chunk.done.wait(seen, std::memory_order_acquire);
    }
    ++written_;
    stopped_ = stopped_ || !run_.writeWritten(chunk.writtenLines());
    return !stopped_;
}

// Every chunk handed on written (or, once stopped, waited for).
bool Chunks::writeAll() {
    while (written_ != handedOn_) {
        (void)writeOldest();
    }
    return !stopped_;
}

int Chunks::translateAll(std::size_t workers) {
    bool atStart = true;  // a byte-order mark there is skipped
    bool started = false; // the workers
    std::size_t end = 0;  // of the bytes read into the chunk being filled
    int error = 0;
    Chunk* chunk = &chunks_[0];
    for (;;) {
        const bool read = fill(*chunk, end, error);
        if (atStart) {
            // The mark can come in pieces: wait until its three bytes are in.
            const std::string_view bytes(chunk->bytes, end);
            if (read && !atEnd_ && end < BYTE_ORDER_MARK.size() &&
                BYTE_ORDER_MARK.starts_with(bytes)) {
                continue;
            }
            atStart = false;
            if (bytes.starts_with(BYTE_ORDER_MARK)) {
                end -= BYTE_ORDER_MARK.size();
                std::memmove(chunk->bytes, chunk->bytes + BYTE_ORDER_MARK.size(), end);
                run_.keepByteOrderMark();
            }
        }
        std::size_t lines = 0;
        const std::size_t cut = cutAfterLines(chunk->bytes, end, terminator_, lines);
        // The workers start on a full block with more to come, or on a
        // second chunk (an input of one short read needs none). Until then
        // the one chunk, chunks_[0], is written before it is read into again.
        if (!started && lines > 0 &&
            (handedOn_ > 0 || (read && !atEnd_ && end == chunk->capacity))) {
            startWorkers(workers);
            started = true;
        }
        if (lines == 0 && read && !atEnd_) {
            // One line fills the block: it grows to hold the line.
            if (end == chunk->capacity && !chunk->holdAtLeast(chunk->capacity + 1)) {
                if (writeAll()) {
                    run_.outOfMemory(run_.nextLine());
                }
                return 0;
            }
            continue;
        }
        if (lines > 0 && !handOn(*chunk, cut, lines)) {
            (void)writeAll();
            return 0;
        }
        if (!read) {
            return writeAll() ? error : 0;
        }
        if (lines == 0) {
            break; // the input's end: its last line, if any, is all that is left
        }
        // The next chunk's block, free once the chunk last read into it is
        // written, takes the bytes past the cut.
        Chunk* next = &chunkOf(handedOn_);
        if (handedOn_ - written_ == chunkCount_ && !writeOldest()) {
            (void)writeAll();
            return 0;
        }
        const std::size_t rest = end - cut;
        if (next != chunk && !next->holdAtLeast(rest + 1)) {
            if (writeAll()) {
                run_.outOfMemory(run_.nextLine());
            }
            return 0;
        }
        std::memmove(next->bytes, chunk->bytes + cut, rest);
        end = rest;
        chunk = next;
        if (atEnd_ && end == 0) {
            break;
        }
    }
    if (!writeAll()) {
        return 0;
    }
    // The last line, without a line ending.
    const char* start = chunk->bytes;
    if (terminator_ == '\n' && run_.nextLine() == 1 && carriageReturnInside(start, start + end)) {
        run_.noteCarriageReturns();
    }
    if (end > 0 && !run_.addInput(start, start + end)) {
        return 0;
    }
    (void)run_.process();
    return 0;
}

} // namespace

std::size_t processorsAvailable() noexcept {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    const int count = CPU_COUNT(&set);
    return count > 1 ? static_cast<std::size_t>(count) : 1;
}

bool takesChunks(const Options& options) noexcept {
    return !options.fieldMode() && !options.lineBuffered;
}

int translateInChunks(Run& run, int in, std::size_t threads, bool& taken) noexcept {
    Chunks chunks(run, in);
    taken = chunks.open();
    return taken ? chunks.translateAll(threads) : 0;
}

} // namespace fraclit
