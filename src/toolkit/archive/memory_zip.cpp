/*
 * Lets minizip read a zip archive straight from a byte span the caller keeps alive, so skin
 * entries can be inflated without touching the disk. Open fills minizip's 64-bit file-function
 * table with the callbacks below and points its opaque value at the span kept in the heap State.
 * The open callback copies that span into a MemoryStream whose position the read, tell and seek
 * callbacks share, and the close callback deletes it. ReadEntry finds an entry by its UTF-8
 * forward-slash name and checks the header's size against a limit before allocating. It then reads
 * the entry in chunks and counts a failed close as a failed read.
 */
#include "toolkit/archive/memory_zip.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "toolkit/markup/markup_reader.h"

namespace SkinUI {
namespace {

// The view minizip reads through: our buffer and a read position.
struct MemoryStream {
    // The whole archive, not owned; the caller's buffer must outlive the stream.
    std::span<const std::uint8_t> data;
    std::uint64_t position = 0;
};

// The file name is ignored. Each call makes a fresh stream at position 0 that CloseStream later
// deletes.
voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int) {
    auto* buffer = static_cast<std::span<const std::uint8_t>*>(opaque);
    return new MemoryStream{*buffer, 0};
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* out, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    // The bytes still unread, or zero when the position is at or past the end, so the subtraction
    // cannot wrap.
    const std::uint64_t left = s->data.size() - std::min<std::uint64_t>(s->position, s->data.size());
    // A short read at the end returns only what is left: with 100 bytes and position 90, a request
    // for 64 returns 10.
    const uLong count = static_cast<uLong>(std::min<std::uint64_t>(size, left));
    if (count > 0) std::memcpy(out, s->data.data() + s->position, count);
    s->position += count;
    return count;
}

// Writes are refused by reporting zero bytes written; the archive is only read.
uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

// Offsets are unsigned, so every seek moves forward from its base (start, current position or
// end).
long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = s->data.size(); break;
        default: return -1;
    }
    // Refuses any target beyond the end without computing base + offset, so the sum cannot
    // overflow: with 100 bytes, position 40 and a current-relative offset of 70, 70 > 60 and the
    // seek fails.
    if (offset > s->data.size() || base > s->data.size() - offset) return -1;
    s->position = base + offset;
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf stream) {
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

// Never reports a stream error; failures show up through the counts the other callbacks return.
int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

// Writes one code point as 1 to 4 UTF-8 bytes: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The value minizip's unzLocateFile takes for a case-insensitive name match.
constexpr int kCaseInsensitive = 2;

}  // namespace

// Backslashes become slashes, and surrogate pairs are joined before encoding. A surrogate without
// its partner is encoded as its own three-byte value.
std::string ZipEntryName(std::wstring_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t cp = name[i] == L'\\' ? L'/' : static_cast<char32_t>(name[i]);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(name[++i]) - 0xDC00);
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Lives on the heap behind MemoryZip, so the address of `buffer` given to minizip as opaque stays
// the same when the pointer moves into the new object.
struct MemoryZip::State {
    std::span<const std::uint8_t> buffer;
    std::string password;
    unzFile file = nullptr;
};

MemoryZip::MemoryZip(std::unique_ptr<State> state) : state_(std::move(state)) {}

MemoryZip::~MemoryZip() {
    if (state_->file != nullptr) unzClose(state_->file);
}

std::unique_ptr<MemoryZip> MemoryZip::Open(std::span<const std::uint8_t> buffer, std::string password) {
    auto state = std::make_unique<State>();
    state->buffer = buffer;
    state->password = std::move(password);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenStream;
    functions.zread_file = ReadStream;
    functions.zwrite_file = WriteStream;
    functions.ztell64_file = TellStream;
    functions.zseek64_file = SeekStream;
    functions.zclose_file = CloseStream;
    functions.zerror_file = StreamError;
    functions.opaque = &state->buffer;
    // OpenStream ignores this name and works from the opaque span.
    state->file = unzOpen2_64("membuffer", &functions);
    if (state->file == nullptr) return nullptr;
    return std::unique_ptr<MemoryZip>(new MemoryZip(std::move(state)));
}

// Locating the entry makes it minizip's current file; every later call here acts on that entry.
EntryBytes MemoryZip::ReadEntry(std::wstring_view name, std::uint64_t limit) {
    unzFile file = state_->file;
    if (unzLocateFile(file, ZipEntryName(name).c_str(), kCaseInsensitive) != UNZ_OK) {
        return MarkupErrorText::kCouldNotFindZipedFile;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return MarkupErrorText::kCouldNotUnzipFile;
    }
    // The limit is checked against the declared size before anything is allocated.
    if (const auto problem = SizeProblem(info.uncompressed_size, limit)) return *problem;
    // An empty password is passed as null, which opens unencrypted entries.
    const char* password = state_->password.empty() ? nullptr : state_->password.c_str();
    if (unzOpenCurrentFilePassword(file, password) != UNZ_OK) return MarkupErrorText::kCouldNotUnzipFile;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.uncompressed_size));
    std::size_t filled = 0;
    bool failed = false;
    while (filled < bytes.size()) {
        // At most 1 MiB per call because the read length is an unsigned int: a 2.5 MiB entry is
        // read as 1 MiB, 1 MiB, then 0.5 MiB.
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - filled, 1u << 20));
        const int read = unzReadCurrentFile(file, bytes.data() + filled, chunk);
        // Zero before the buffer is full means the data is shorter than the header said; negative
        // is an inflate or decrypt error.
        if (read <= 0) {
            failed = true;
            break;
        }
        filled += static_cast<std::size_t>(read);
    }
    // Closing checks the CRC once everything was read.
    const int closed = unzCloseCurrentFile(file);
    // The entry is closed even after a failed read, so the archive is ready for the next locate.
    if (failed || closed != UNZ_OK) return MarkupErrorText::kCouldNotUnzipFile;
    return bytes;
}

}  // namespace SkinUI
