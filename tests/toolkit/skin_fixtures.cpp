/*
 * Builds test archives and bitmaps in memory: a zip writer that takes entries stored or
 * raw-deflated, and a header for 32-bit top-down BMP files. All multi-byte fields are written
 * little-endian through Put16 and Put32. Add records each entry's CRC and uncompressed size. Build
 * then writes the local headers with their data, a central directory pointing back at those
 * headers by offset, and the end record.
 */
#include "toolkit/skin_fixtures.h"

#include <zlib.h>

#include <stdexcept>

namespace SkinUI::testing {
namespace {

// Writes the low byte first, as the zip and BMP formats expect.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The negative window-bits value makes zlib write a raw deflate stream with no header or trailer,
// as zip method 8 requires. Sizing the output with deflateBound lets one Z_FINISH call complete
// the stream, and total_out then trims the buffer to size.
std::vector<std::uint8_t> RawDeflate(const std::vector<std::uint8_t>& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

// CRC and size are taken from the uncompressed data, while the stored bytes may be deflated.
ZipBuilder& ZipBuilder::Add(const std::string& name, const std::vector<std::uint8_t>& data, bool deflate) {
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    entries_.push_back({name, deflate ? RawDeflate(data) : data, crc, static_cast<std::uint32_t>(data.size()), deflate});
    return *this;
}

ZipBuilder& ZipBuilder::Add(const std::string& name, const std::string& text, bool deflate) {
    return Add(name, std::vector<std::uint8_t>(text.begin(), text.end()), deflate);
}

// Flips bits in the CRC of the most recently added entry, so reading that entry fails its checksum
// while the archive still opens.
ZipBuilder& ZipBuilder::CorruptLastChecksum() {
    entries_.back().crc ^= 0xA5A5A5A5u;
    return *this;
}

// Each local header is followed by its name and data. Its offset is recorded so the matching
// central directory entry can point back to it.
std::vector<std::uint8_t> ZipBuilder::Build() const {
    std::vector<std::uint8_t> out;
    std::vector<std::uint32_t> offsets;
    for (const Entry& e : entries_) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        Put32(out, 0x04034B50);
        Put16(out, 20);
        Put16(out, 0x0800);  // names in UTF-8
        Put16(out, e.deflated ? 8 : 0);
        Put16(out, 0);
        Put16(out, 0x21);
        Put32(out, e.crc);
        Put32(out, static_cast<std::uint32_t>(e.stored.size()));
        Put32(out, e.size);
        Put16(out, static_cast<unsigned>(e.name.size()));
        Put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    // The central directory starts here; its offset and size go into the end record.
    const std::uint32_t directory = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        Put32(out, 0x02014B50);
        Put16(out, 20);
        Put16(out, 20);
        Put16(out, 0x0800);
        Put16(out, e.deflated ? 8 : 0);
        Put16(out, 0);
        Put16(out, 0x21);
        Put32(out, e.crc);
        Put32(out, static_cast<std::uint32_t>(e.stored.size()));
        Put32(out, e.size);
        Put16(out, static_cast<unsigned>(e.name.size()));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, 0);
        Put32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const std::uint32_t directorySize = static_cast<std::uint32_t>(out.size()) - directory;
    // The end record has disk numbers 0, the entry count twice, the directory size and offset, and
    // no comment.
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries_.size()));
    Put16(out, static_cast<unsigned>(entries_.size()));
    Put32(out, directorySize);
    Put32(out, directory);
    Put16(out, 0);
    return out;
}

// 54 is the 14-byte file header plus the 40-byte info header. Pixel bytes are width × height × 4
// for 32 bits per pixel, and no pixel data is appended.
std::vector<std::uint8_t> MakeBmpHeader(int width, int height) {
    std::vector<std::uint8_t> out;
    const std::uint32_t pixels = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixels);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(-height));  // top-down rows
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, pixels);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    return out;
}

}  // namespace SkinUI::testing
