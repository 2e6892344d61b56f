#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace SkinUI {

// The bytes of an entry, or why they could not be had (one of the markup loading failure texts).
using EntryBytes = std::variant<std::vector<std::uint8_t>, std::wstring_view>;

// A zip archive read in place from a buffer the caller keeps alive. Entry names are given with
// either slash; stored and deflated entries are read and their checksums verified.
class MemoryZip {
public:
    // Null when the buffer is not a readable zip archive.
    static std::unique_ptr<MemoryZip> Open(std::span<const std::uint8_t> buffer, std::string password);
    ~MemoryZip();
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;

    // Reads one entry; entries larger than `limit` are refused unread.
    EntryBytes ReadEntry(std::wstring_view name, std::uint64_t limit);

private:
    struct State;
    explicit MemoryZip(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A name as stored in the archive: forward slashes, UTF-8.
std::string ZipEntryName(std::wstring_view name);

}  // namespace SkinUI
