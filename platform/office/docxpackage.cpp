#include "platform/office/docxpackage.h"
#include "platform/office/helperthreads.h"
#include "platform/textfile.h"
#include "platform/workpulse.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <string_view>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <zip.h>
#include <zlib.h>

namespace office {

namespace {

// A template is a few dozen kilobytes and a written report a few megabytes. A package above these limits is no
// document we made or a word processor would, and reading it would only take the machine's memory.
constexpr zip_uint64_t kMaxPartSize = 64ull * 1024 * 1024;
constexpr zip_uint64_t kMaxPackageSize = 128ull * 1024 * 1024;
constexpr zip_int64_t kMaxParts = 10000;

// Reads one part in pieces, as far as it really decompresses, into a block of the size the zip's directory declares
// (within the limits above): grown by doubling instead, a report's part of 30 MB left some 60 MB resident, as the
// blocks it outgrew stay with a program that keeps freed memory for its next document. A forged size takes no more
// than pages never written, which hold no memory; what came out is checked against it. False when the part is
// damaged, larger than `budget` or than the declared size, or shorter than declared.
bool readPart(zip_t* zip, zip_uint64_t index, zip_uint64_t declared, zip_uint64_t budget, std::string* out)
{
    if (declared > std::min(kMaxPartSize, budget))
        return false;
    zip_file_t* f = zip_fopen_index(zip, index, 0);
    if (!f)
        return false;
    out->reserve(static_cast<size_t>(declared));
    char chunk[64 * 1024];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(f, chunk, sizeof chunk);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (out->size() + static_cast<zip_uint64_t>(got) > declared) {
            ok = false;
            break;
        }
        out->append(chunk, static_cast<size_t>(got));
        // A report's body is tens of megabytes to inflate: the windows paint meanwhile.
        workpulse::beat();
    }
    zip_fclose(f);
    return ok && out->size() == declared;
}

} // namespace

bool readPackage(const QString& path, std::vector<PackagePart>* parts, QString* error)
{
    parts->clear();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("找不到文件：%1").arg(path);
        return false;
    }
    int code = 0;
    const std::unique_ptr<zip_t, void (*)(zip_t*)> zip(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code), zip_discard);
    if (!zip) {
        *error = QStringLiteral("不是 Word 文档（无法作为 .docx 打开）：%1").arg(path);
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    bool ok = count >= 0 && count <= kMaxParts;
    bool tooLarge = false;
    zip_uint64_t budget = kMaxPackageSize;
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(zip.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME)) {
            ok = false;
            break;
        }
        if (st.size > std::min(kMaxPartSize, budget)) {
            ok = false;
            tooLarge = true;
            break;
        }
        PackagePart part;
        part.name = st.name;
        try {
            ok = readPart(zip.get(), index, st.size, budget, &part.data);
            budget -= part.data.size();
            parts->push_back(std::move(part));
        } catch (const std::exception&) { // no memory for the part: the package is refused like a damaged one
            ok = false;
            tooLarge = true;
        }
    }
    if (!ok) {
        parts->clear();
        *error = tooLarge ? QStringLiteral("Word 文档过大或已损坏，无法读取：%1").arg(path)
                          : QStringLiteral("Word 文档已损坏，无法读取：%1").arg(path);
    }
    return ok;
}

namespace {

// How every part is compressed: deflate at level 6, the stream libzip makes with its default memory level.
constexpr int kDeflateLevel = 6;
constexpr int kDeflateMemLevel = 9;

// The time every part carries: 1 January 1980, 00:00, the first a zip entry can hold (MS-DOS date and time).
constexpr zip_uint16_t kPartTime = 0;
constexpr zip_uint16_t kPartDate = (0 << 9) | (1 << 5) | 1;

// A part handed to libzip through a reader of its own: `Reading` opens (from the start), reads into the buffer
// libzip gives, and says what libzip may know of the part before reading it.
template <class Reading>
zip_int64_t partSource(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* reading = static_cast<Reading*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        reading->open();
        return 0;
    case ZIP_SOURCE_READ:
        return static_cast<zip_int64_t>(reading->read(static_cast<char*>(data), length));
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        reading->stat(st);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 0;
    case ZIP_SOURCE_FREE:
        delete reading;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// The source for `reading`, which it then owns; null (and `reading` deleted) when libzip cannot make one.
template <class Reading>
zip_source_t* partSourceOf(zip_t* zip, Reading* reading)
{
    zip_source_t* src = zip_source_function(zip, partSource<Reading>, reading);
    if (!src)
        delete reading;
    return src;
}

// A part deflated before: libzip takes its bytes as they are, with the length and CRC-32 of the content.
struct DeflatedReading {
    const PackagePart* part;
    zip_uint64_t at = 0;

    void open() { at = 0; }
    zip_uint64_t read(char* out, zip_uint64_t length)
    {
        const std::string& bytes = part->deflated;
        const zip_uint64_t n = std::min<zip_uint64_t>(length, bytes.size() - at);
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return n;
    }
    void stat(zip_stat_t* st) const
    {
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = part->size;
        st->comp_size = part->deflated.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = part->crc;
    }
};

// A part's content (`data`, or its pieces one after the other) as libzip deflates it when the package is closed,
// read in the slices libzip asks for: the bytes are those a buffer of the whole content gives, and the caller's
// windows paint between slices (a report's body takes libzip a while to deflate).
struct ContentReading {
    std::vector<std::string_view> pieces;
    zip_uint64_t size = 0;
    std::size_t piece = 0;
    std::size_t at = 0; // in the piece

    explicit ContentReading(const PackagePart& part)
    {
        if (!part.views.empty()) {
            pieces = part.views;
        } else {
            if (part.pieces.empty())
                pieces.emplace_back(part.data);
            for (const std::string& p : part.pieces)
                pieces.emplace_back(p);
        }
        for (const std::string_view p : pieces)
            size += p.size();
    }
    void open()
    {
        piece = 0;
        at = 0;
    }
    zip_uint64_t read(char* out, zip_uint64_t length)
    {
        workpulse::beat();
        zip_uint64_t n = 0;
        while (n < length && piece < pieces.size()) {
            const std::string_view current = pieces[piece];
            const std::size_t taken = std::min<std::size_t>(std::size_t(length - n), current.size() - at);
            std::memcpy(out + n, current.data() + at, taken);
            n += taken;
            at += taken;
            if (at == current.size()) {
                ++piece;
                at = 0;
            }
        }
        return n;
    }
    void stat(zip_stat_t* st) const
    {
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = size;
        st->comp_size = size;
        st->comp_method = ZIP_CM_STORE;
        st->encryption_method = ZIP_EM_NONE;
    }
};

// A large part is deflated in pieces side by side, as it is made: each piece a deflate stream of its own, primed
// with the last 32 KiB of the piece before it (as a single stream would see them) and ended on a byte boundary
// without ending the stream, so that the pieces joined are one deflate stream. The pieces are cut at fixed
// lengths, whatever the lengths given to add(), so that a part is written the same each time. A part of one piece
// is deflated on the caller's thread into the very stream writePackage makes of it.
constexpr std::size_t kPieceBytes = 256 * 1024;
constexpr std::size_t kWindowBytes = 32 * 1024;

struct DeflatedPiece {
    std::string deflated;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Deflates `text`, primed with `before`, ending the stream when `last`.
DeflatedPiece deflatePiece(const std::string& text, const std::string& before, bool last)
{
    z_stream stream{};
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, kDeflateMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, deflateEnd);
    if (!before.empty()
        && deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(before.data()), static_cast<uInt>(before.size()))
               != Z_OK)
        throw std::bad_alloc();
    DeflatedPiece piece;
    piece.size = text.size();
    piece.crc = static_cast<std::uint32_t>(
        crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    unsigned char out[64 * 1024];
    do {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR || status == Z_MEM_ERROR)
            throw std::bad_alloc();
        piece.deflated.append(reinterpret_cast<const char*>(out), sizeof out - stream.avail_out);
    } while (stream.avail_out == 0 || stream.avail_in > 0);
    return piece;
}

} // namespace

struct PartDeflater::Impl {
    PackagePart& part;
    std::string piece;  // what is added and not yet handed on
    std::string before; // the end of the piece handed on last

    struct Job {
        std::size_t place; // in `done`
        std::string text;
        std::string before;
    };

    // The pieces handed on, by their place in the part, and the threads that deflate them.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;
    std::vector<std::optional<DeflatedPiece>> done;
    std::exception_ptr failure;
    bool closing = false;
    bool started = false;
    HelperThreads threads; // declared last: joined before the rest is let go

    explicit Impl(PackagePart& p) : part(p) {}

    ~Impl()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            closing = true;
        }
        changed.notify_all();
        threads.join();
    }

    void startThreads()
    {
        // The caller goes on making the part beside them. Each thread holds about 1 MiB while it deflates; beyond
        // three, a long report was written no sooner. On one processor, or where no thread can be started, the
        // caller deflates every piece itself.
        started = true;
        threads.start(helperThreadCount(3), [this](std::size_t) { work(); });
    }

    // Deflates the job and files the piece (or the failure) in its place; called with the lock held, returns with
    // it held.
    void deflate(Job job, std::unique_lock<std::mutex>& lock, bool helper)
    {
        lock.unlock();
        std::optional<DeflatedPiece> made;
        std::exception_ptr failed;
        try {
            if (helper)
                failHelperPiece();
            made = deflatePiece(job.text, job.before, false);
        } catch (...) {
            failed = std::current_exception();
        }
        const std::size_t place = job.place;
        job = {};
        lock.lock();
        if (failed && !failure)
            failure = failed;
        done[place] = std::move(made);
        changed.notify_all();
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return closing || failure || !waiting.empty(); });
            if (closing || failure) // the part is finished, or given up after a failure
                return;
            Job job = std::move(waiting.front());
            waiting.pop_front();
            deflate(std::move(job), lock, true);
        }
    }

    // Hands the full piece on. While a piece handed on before still waits for a thread, every thread is busy: the
    // caller deflates that piece itself rather than wait, so that on two processors the caller and the one thread
    // share the deflating and neither stands idle, and no more than one piece waits.
    void handOn()
    {
        if (!started)
            startThreads();
        std::string next = piece.substr(piece.size() - kWindowBytes);
        std::unique_lock<std::mutex> lock(mutex);
        if (failure)
            std::rethrow_exception(failure);
        done.emplace_back();
        Job job{done.size() - 1, std::move(piece), std::move(before)};
        if (threads.size() == 0) {
            deflate(std::move(job), lock, false);
        } else {
            if (!waiting.empty()) {
                Job earlier = std::move(waiting.front());
                waiting.pop_front();
                deflate(std::move(earlier), lock, false);
            }
            waiting.push_back(std::move(job));
            changed.notify_all();
        }
        if (failure)
            std::rethrow_exception(failure);
        lock.unlock();
        before = std::move(next);
        piece.clear();
        piece.reserve(kPieceBytes);
    }

    void finish()
    {
        DeflatedPiece last = deflatePiece(piece, before, true);
        piece = {};
        std::unique_lock<std::mutex> lock(mutex);
        while (!waiting.empty() && !failure) { // what no thread has taken yet, the caller deflates
            Job job = std::move(waiting.front());
            waiting.pop_front();
            deflate(std::move(job), lock, false);
        }
        // The helpers may be held up on a busy machine: the windows paint while the caller waits for them.
        const auto allDone = [this] {
            return failure || std::all_of(done.begin(), done.end(), [](const auto& d) { return d.has_value(); });
        };
        while (!changed.wait_for(lock, std::chrono::milliseconds(20), allDone)) {
            lock.unlock();
            workpulse::beat();
            lock.lock();
        }
        if (failure)
            std::rethrow_exception(failure);
        std::size_t length = last.deflated.size();
        for (const auto& d : done)
            length += d->deflated.size();
        part.deflated.clear();
        part.deflated.reserve(length);
        std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
        std::uint64_t size = 0;
        const auto join = [&](DeflatedPiece& d) {
            part.deflated += d.deflated;
            crc = static_cast<std::uint32_t>(crc32_combine(crc, d.crc, static_cast<z_off_t>(d.size)));
            size += d.size;
            d = {};
        };
        for (auto& d : done)
            join(*d);
        join(last);
        part.crc = crc;
        part.size = size;
    }
};

PartDeflater::PartDeflater(PackagePart& part) : d(std::make_unique<Impl>(part))
{
    part.deflated.clear();
    part.size = 0;
    part.crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
    d->piece.reserve(kPieceBytes);
}

PartDeflater::~PartDeflater() = default;

void PartDeflater::add(const char* data, std::size_t size)
{
    // A full piece is handed on only when more follows: the last piece, full or not, ends the stream.
    while (size > 0) {
        if (d->piece.size() == kPieceBytes) {
            d->handOn();
            workpulse::beat();
        }
        const std::size_t taken = std::min(size, kPieceBytes - d->piece.size());
        d->piece.append(data, taken);
        data += taken;
        size -= taken;
    }
}

void PartDeflater::finish()
{
    d->finish();
}

namespace {
// The system's reason when the system gave one, in the program's language as every file reason.
QString zipreason(zip_error_t* failure)
{
    return zip_error_system_type(failure) == ZIP_ET_SYS ? textfile::systemreason(zip_error_code_system(failure))
                                                        : QStringLiteral("压缩文件写入出错");
}
} // namespace

bool writePackage(const QString& path, const std::vector<PackagePart>& parts, QString* error,
                  PartCompression compression)
{
    // libzip writes into a temporary file beside the target and renames it on zip_close, so a failed write never
    // leaves half a document under the user's name.
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        *error = textfile::writefailure(path, zipreason(&failure));
        zip_error_fini(&failure);
        return false;
    }
    bool ok = true;
    for (const PackagePart& part : parts) {
        zip_source_t* src = nullptr;
        const bool deflated = !part.deflated.empty();
        src = deflated ? partSourceOf(zip, new DeflatedReading{&part}) : partSourceOf(zip, new ContentReading(part));
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(zip, part.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            ok = false;
            break;
        }
        if (!deflated && compression == PartCompression::Deflated)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel);
        else if (!deflated)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        // Every part carries the same time, not the second it was written, so that a document whose content did
        // not change is the same file byte for byte.
        if (zip_file_set_dostime(zip, static_cast<zip_uint64_t>(index), kPartTime, kPartDate, 0) != 0) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        zip_discard(zip);
        *error = QStringLiteral("无法写入文件：%1").arg(path);
        return false;
    }
    if (zip_close(zip) != 0) {
        *error = textfile::writefailure(path, zipreason(zip_get_error(zip)));
        zip_discard(zip);
        return false;
    }
    return true;
}

} // namespace office
