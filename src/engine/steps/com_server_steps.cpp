#include <algorithm>
#include <optional>
#include <string>

#include "base/path.h"
#include "engine/steps/install_steps.h"
#include "payload/install_record.h"
#include "payload/install_record_file.h"
#include "registration/com_servers.h"

namespace {


// The earlier install's servers, as its administrators-only record gives them, when it is a
// record of this install folder.
std::vector<RecordedComServer> EarlierComServers(const InstallContext& context) {
    const SetupRecords records = SetupRecords::Hold();
    const std::optional<std::string> text = records.valid() ? ReadInstallRecordFile(records) : std::nullopt;
    if (!text) return {};
    RecordParse parsed = ParseInstallRecord(*text);
    if (!parsed.record || !SamePath(parsed.record->installFolder, context.request.folder.Text())) return {};
    return std::move(parsed.record->comServers);
}

}  // namespace

InstallResult RemoveComServersStep(InstallContext& context) {
    // The earlier version's servers lie in a folder others may have changed: only the files its
    // install wrote, by their SHA-256, are loaded.
    const std::vector<RecordedComServer> earlier = EarlierComServers(context);
    RemoveComServersBeforeUnpack(context.request.folder.Text(), [&](const std::wstring& path) {
        return ComServerDigestRefusal(earlier, context.request.folder, path);
    });
    return {};
}

InstallResult RegisterComServersStep(InstallContext& context) {
    // The tree is closed to others by now; a server is loaded only when its file is the one this
    // install unpacked (its size and the archive's CRC).
    ReregisterComServers(context.request.folder.Text(), [&](const std::wstring& path) -> std::optional<std::wstring> {
        const auto unpacked = std::find_if(context.unpackedFiles.begin(), context.unpackedFiles.end(),
                                           [&](const UnpackedFile& file) {
                                               return SamePath(context.request.folder.Join(file.path).Text(), path);
                                           });
        if (unpacked == context.unpackedFiles.end()) return L"this install did not unpack it";
        const std::optional<MeasuredFile> measured = MeasureFile(path);
        if (!measured || measured->size != unpacked->size || measured->crc != unpacked->crc) {
            return L"it is not the file this install unpacked";
        }
        return std::nullopt;
    });
    RecordComServers(context);
    return {};
}
