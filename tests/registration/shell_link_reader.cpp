/*
 * Reads back a saved shell link and one INI section so the tests can compare them with expected
 * values. ReadShellLink loads the .lnk through the shell's link object and copies each text field
 * through one reused buffer. It then reads the file's raw bytes to get the show command.
 * ReadIniSection decodes the whole file into wide text, as UTF-16 when there is a little-endian
 * byte-order mark and as the ANSI code page otherwise, and collects the key=value pairs of the
 * named section.
 */
#include "registration/shell_link_reader.h"

#include <windows.h>
#include <shlobj.h>

#include <sstream>

#include "base/unique_com.h"
#include "support/scratch_folder.h"

std::optional<ShellLinkFields> ReadShellLink(const std::wstring& linkPath) {
    const ComApartmentScope apartment;
    UniqueComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()))) {
        return std::nullopt;
    }
    const UniqueComPtr<IPersistFile> file = link.Query<IPersistFile>(IID_IPersistFile);
    if (!file || FAILED(file->Load(linkPath.c_str(), STGM_READ))) return std::nullopt;

    ShellLinkFields fields;
    wchar_t text[INFOTIPSIZE] = {};
    // SLGP_RAWPATH returns the target as stored, without expanding environment strings.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) fields.target = text;
    // The buffer is cleared before each getter, so a getter that succeeds without writing gives an
    // empty field and not the previous field's text.
    text[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(text, INFOTIPSIZE))) fields.arguments = text;
    text[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) fields.workingDirectory = text;
    text[0] = L'\0';
    if (SUCCEEDED(link->GetDescription(text, INFOTIPSIZE))) fields.description = text;
    text[0] = L'\0';
    int iconIndex = 0;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &iconIndex))) fields.iconPath = text;
    // Wine's link object does not restore the show command when it loads a file, so it is read
    // from the link's header, where the file format keeps it.
    std::string bytes;
    constexpr std::size_t kShowCommandOffset = 0x3C;
    // A file too short to hold the field counts as unreadable, even though the link object loaded
    // it.
    if (!ReadWholeFile(linkPath, bytes) || bytes.size() < kShowCommandOffset + 4) return std::nullopt;
    // The four bytes are assembled little-endian: 01 00 00 00 gives 1, which is SW_SHOWNORMAL.
    for (std::size_t i = 0; i < 4; ++i) {
        fields.showCommand |= static_cast<unsigned char>(bytes[kShowCommandOffset + i]) << (8 * i);
    }
    return fields;
}

std::vector<std::pair<std::wstring, std::wstring>> ReadIniSection(const std::wstring& path, const std::wstring& section) {
    std::string bytes;
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    if (!ReadWholeFile(path, bytes)) return entries;

    std::wstring text;
    // A leading FF FE marks UTF-16 little-endian text, which is copied as is after the mark. An
    // odd trailing byte is dropped, so 7 bytes give (7 - 2) / 2 = 2 units.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / sizeof(wchar_t));
    } else {
        // There are two passes: the first call only measures the converted length, and the second
        // fills the sized string.
        const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        text.resize(length);
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    }

    std::wistringstream lines(text);
    std::wstring line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        // getline keeps the carriage return of a CRLF line end, so it is stripped here.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (!line.empty() && line.front() == L'[') {
            // Each header line decides afresh, so collecting stops at the next header. The match
            // is exact and case-sensitive, and no spaces are trimmed.
            inSection = line == L"[" + section + L"]";
        } else if (inSection) {
            const std::size_t equals = line.find(L'=');
            // The line is split at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines
            // without '=' are skipped, and repeated keys are all kept in order.
            if (equals != std::wstring::npos) entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return entries;
}
