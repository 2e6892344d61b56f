#include "system/unicode_profile_file.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/ansi_text.h"
#include "base/unique_resource.h"
#include "system/file_write.h"
#include "system/whole_file.h"

namespace {

constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The profile functions read a file whole into memory; one this large is not ours.
constexpr std::uint64_t kLargestProfile = 16 << 20;

// Writes `bytes` to a file beside `path`, then puts it in the place of `path` at once, so a
// failure half-way never leaves the profile cut short.
bool ReplaceFile(const std::wstring& path, const std::string& bytes) {
    const std::wstring fresh = path + L".new";
    {
        const UniqueFileHandle file(CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        if (!WriteAll(file.get(), bytes.data(), bytes.size()) || !FlushFileBuffers(file.get())) {
            DeleteFileW(fresh.c_str());
            return false;
        }
    }
    if (MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(fresh.c_str());
    return false;
}

std::string Utf16LeFile(std::wstring_view text) {
    std::string bytes(kUtf16LeMark, 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

}  // namespace

ProfileEncoding DetectProfileEncoding(std::string_view bytes) {
    if (bytes.starts_with(std::string_view(kUtf16LeMark, 2))) return ProfileEncoding::Utf16Le;
    if (bytes.starts_with(std::string_view(kUtf16BeMark, 2))) return ProfileEncoding::Utf16Be;
    if (bytes.starts_with(std::string_view(kUtf8Mark, 3))) return ProfileEncoding::Utf8;
    return ProfileEncoding::Ansi;
}

bool PrepareUnicodeProfileFile(const std::wstring& path) {
    const WholeFile file = ReadWholeFile(path, kLargestProfile, WholeFileOpening::Shared);
    if (file.problem) return file.problem == WholeFileProblem::Missing && ReplaceFile(path, Utf16LeFile({}));
    const std::string& bytes = file.bytes;
    if (DetectProfileEncoding(bytes) != ProfileEncoding::Ansi) return true;
    const std::wstring text = WideFromAnsi(bytes);
    // Text the code page cannot convert would be lost; the file is left as the profile functions know it.
    if (text.empty() && !bytes.empty()) return false;
    return ReplaceFile(path, Utf16LeFile(text));
}
