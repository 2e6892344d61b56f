/*
 * Opens a 7z archive through the library's handler and unpacks it, from a file handle or from
 * bytes in memory, or only sums its recorded sizes. Both unpack paths end in ExtractFromStream. It
 * opens the archive, sets the thread count, extracts every item, closes the handler and waits for
 * the files to be finished. Only then does it turn the library's result and the callback's
 * findings into one ExtractResult.
 */
#include "payload/archive_extract.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/7zip/PropID.h"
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
    // hardware_concurrency may report 0 when it cannot tell; the max keeps the count at 1 or more.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const wchar_t* names[] = {L"mt"};
    NWindows::NCOM::CPropVariant value(static_cast<UInt32>(threads));
    // The result is not checked, so unpacking goes on with whatever thread count the handler
    // keeps.
    properties->SetProperties(names, &value, 1);
}

// Unpacks the archive that `input` reads, as ExtractArchiveFile describes.
ExtractResult ExtractFromStream(IInStream* input, const std::wstring& outputFolder, ExtractProgressFunction progress,
                                void* progressTarget, const std::atomic<bool>* cancel, UnpackFailure* writeFailure,
                                std::vector<UnpackedFile>* unpackedFiles = nullptr) {
    CMyComPtr<IInArchive> archive;
    if (CreateObject(&kClassId7zFormat, &IID_IInArchive, reinterpret_cast<void**>(&archive)) != S_OK || !archive) {
        return ExtractResult::HandlerUnavailable;
    }
    {
        CMyComPtr<IArchiveOpenCallback> openCallback(new CArchiveOpenCallback);
        // The start of the archive is searched for up to 8 MiB (1 << 23 bytes) into the stream.
        // The braces drop the open callback's reference as soon as Open returns.
        if (archive->Open(input, &kMaxStartOffset, openCallback) != S_OK) return ExtractResult::ArchiveNotOpened;
    }
    UseEveryProcessor(archive);

    // The raw pointer reaches the callback's own methods below, while extractCallbackRef holds the
    // reference that keeps it alive to the end of the function.
    auto* extractCallback = new CArchiveExtractCallback(archive, outputFolder, progress, progressTarget, cancel);
    CMyComPtr<IArchiveExtractCallback> extractCallbackRef(extractCallback);
    // A null index list with a count of (UInt32)-1 asks for every item, and 0 means write the
    // items rather than only test them.
    HRESULT extracted = archive->Extract(nullptr, static_cast<UInt32>(-1), 0, extractCallback);
    archive->Close();
    // This waits for every queued file even when Extract failed, so all handles are closed before
    // any result is read.
    const HRESULT finished = extractCallback->FinishFiles();
    // The library's failure wins; a finishing failure counts only when Extract itself returned
    // S_OK.
    if (extracted == S_OK) extracted = finished;
    // E_ABORT is never kept as a write failure. Any other failure is kept only when no earlier one
    // was recorded.
    if (extracted != S_OK && extracted != E_ABORT) extractCallback->NoteStopWhileWriting(extracted);
    if (writeFailure != nullptr) *writeFailure = extractCallback->FirstWriteFailure();
    if (unpackedFiles != nullptr) *unpackedFiles = extractCallback->UnpackedFiles();
    // The checks run in order of precedence. A run that met an unsafe path and returned E_ABORT
    // gives UnsafeItemPath; a cancelled one gives Cancelled, not ExtractStopped.
    if (extractCallback->MetUnsafeItemPath()) return ExtractResult::UnsafeItemPath;
    if (cancel != nullptr && cancel->load()) return ExtractResult::Cancelled;
    if (extracted != S_OK) return ExtractResult::ExtractStopped;
    // A damaged payload never counts as unpacked, even though every item was tried.
    if (extractCallback->ErrorCount() != 0) return ExtractResult::ItemsDamaged;
    return ExtractResult::Completed;
}

}  // namespace

ExtractResult ExtractArchive(const wchar_t* archivePath, const wchar_t* outputFolder,
                             ExtractProgressFunction progress, void* progressTarget) {
    if (archivePath == nullptr) return ExtractResult::NoArchivePath;
    if (outputFolder == nullptr) return ExtractResult::NoOutputFolder;
    // Other readers may share the file, but no one may write to it while it is unpacked.
    UniqueFileHandle archive(CreateFileW(archivePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!archive) return ExtractResult::ArchiveNotReadable;
    return ExtractArchiveFile(std::move(archive), outputFolder, progress, progressTarget);
}

ExtractResult ExtractArchiveFile(UniqueFileHandle archiveFile, const std::wstring& outputFolder,
                                 ExtractProgressFunction progress, void* progressTarget,
                                 const std::atomic<bool>* cancel, UnpackFailure* writeFailure) {
    if (!archiveFile) return ExtractResult::ArchiveNotReadable;
    CMyComPtr<IInStream> input(new CArchiveFileInStream(std::move(archiveFile)));
    return ExtractFromStream(input, outputFolder, progress, progressTarget, cancel, writeFailure);
}

UnpackOutcome UnpackPayload(std::span<const unsigned char> archive, const std::wstring& installFolder,
                            ExtractProgressFunction progress, void* progressTarget,
                            const std::atomic<bool>* cancel) {
    UnpackOutcome outcome;
    // No bytes means no handler is made, and the default outcome, ArchiveNotReadable, is returned.
    if (archive.empty()) return outcome;
    CMyComPtr<IInStream> input(new CArchiveMemoryInStream(archive));
    outcome.result = ExtractFromStream(input, installFolder, progress, progressTarget, cancel, &outcome.writeFailure,
                                       &outcome.files);
    return outcome;
}

std::optional<std::uint64_t> TryReadUnpackedSize(std::span<const unsigned char> bytes) {
    CMyComPtr<IInArchive> archive;
    if (CreateObject(&kClassId7zFormat, &IID_IInArchive, reinterpret_cast<void**>(&archive)) != S_OK || !archive) {
        return std::nullopt;
    }
    CMyComPtr<IInStream> input(new CArchiveMemoryInStream(bytes));
    {
        CMyComPtr<IArchiveOpenCallback> openCallback(new CArchiveOpenCallback);
        if (archive->Open(input, &kMaxStartOffset, openCallback) != S_OK) return std::nullopt;
    }
    UInt32 count = 0;
    std::uint64_t total = 0;
    bool readable = archive->GetNumberOfItems(&count) == S_OK;
    // A failed property read ends the loop and makes the whole answer nothing. Sizes of another
    // type, such as an empty one, add nothing: items of 10 and 5 bytes plus a folder with no size
    // give 15.
    for (UInt32 index = 0; readable && index < count; ++index) {
        NWindows::NCOM::CPropVariant size;
        if (archive->GetProperty(index, kpidSize, &size) != S_OK) {
            readable = false;
        } else if (size.vt == VT_UI8) {
            total += size.uhVal.QuadPart;
        } else if (size.vt == VT_UI4) {
            total += size.ulVal;
        }
    }
    // The handler is closed before the decision, so it lets go of the stream either way.
    archive->Close();
    if (!readable) return std::nullopt;
    return total;
}
