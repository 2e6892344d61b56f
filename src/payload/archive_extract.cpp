#include "payload/archive_extract.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/Windows/PropVariant.h"
#include "payload/archive_callbacks.h"
#include "payload/archive_streams.h"

// The archive library's object factory.
STDAPI CreateObject(const GUID* classId, const GUID* interfaceId, void** object);

namespace {

// The library's 7z format handler.
constexpr GUID kClassId7zFormat = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};
// How far into the file the start of the archive is looked for.
constexpr UInt64 kMaxStartOffset = UInt64{1} << 23;

// Blocks of an archive packed in independent chunks decode side by side, one per processor.
void UseEveryProcessor(IInArchive* archive) {
    CMyComPtr<ISetProperties> properties;
    archive->QueryInterface(IID_ISetProperties, reinterpret_cast<void**>(&properties));
    if (!properties) return;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const wchar_t* names[] = {L"mt"};
    NWindows::NCOM::CPropVariant value(static_cast<UInt32>(threads));
    properties->SetProperties(names, &value, 1);
}

}  // namespace

ExtractResult ExtractArchive(const wchar_t* archivePath, const wchar_t* outputFolder,
                             ExtractProgressFunction progress, void* progressTarget) {
    if (archivePath == nullptr) return ExtractResult::NoArchivePath;
    if (outputFolder == nullptr) return ExtractResult::NoOutputFolder;
    UniqueFileHandle archive(CreateFileW(archivePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!archive) return ExtractResult::ArchiveNotReadable;
    return ExtractArchiveFile(std::move(archive), outputFolder, progress, progressTarget);
}

ExtractResult ExtractArchiveFile(UniqueFileHandle archiveFile, const std::wstring& outputFolder,
                                 ExtractProgressFunction progress, void* progressTarget) {
    if (!archiveFile) return ExtractResult::ArchiveNotReadable;
    CMyComPtr<IInArchive> archive;
    if (CreateObject(&kClassId7zFormat, &IID_IInArchive, reinterpret_cast<void**>(&archive)) != S_OK || !archive) {
        return ExtractResult::HandlerUnavailable;
    }
    CMyComPtr<IInStream> input(new CArchiveFileInStream(std::move(archiveFile)));
    {
        CMyComPtr<IArchiveOpenCallback> openCallback(new CArchiveOpenCallback);
        if (archive->Open(input, &kMaxStartOffset, openCallback) != S_OK) return ExtractResult::ArchiveNotOpened;
    }
    UseEveryProcessor(archive);

    auto* extractCallback = new CArchiveExtractCallback(archive, outputFolder, progress, progressTarget);
    CMyComPtr<IArchiveExtractCallback> extractCallbackRef(extractCallback);
    HRESULT extracted = archive->Extract(nullptr, static_cast<UInt32>(-1), 0, extractCallback);
    archive->Close();
    const HRESULT finished = extractCallback->FinishFiles();
    if (extracted == S_OK) extracted = finished;
    if (extractCallback->MetUnsafeItemPath()) return ExtractResult::UnsafeItemPath;
    if (extracted != S_OK) return ExtractResult::ExtractStopped;
    // A damaged payload never counts as unpacked, even though every item was tried.
    if (extractCallback->ErrorCount() != 0) return ExtractResult::ItemsDamaged;
    return ExtractResult::Completed;
}

bool UnpackPayload(UniqueFileHandle archive, const std::wstring& installFolder, ExtractProgressFunction progress,
                   void* progressTarget) {
    return ExtractArchiveFile(std::move(archive), installFolder, progress, progressTarget) == ExtractResult::Completed;
}
