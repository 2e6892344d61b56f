#include "payload/archive_callbacks.h"

#include <array>
#include <string_view>

#include "CPP/7zip/PropID.h"
#include "CPP/Windows/PropVariant.h"
#include "base/ansi_text.h"
#include "payload/item_path.h"
#include "system/console_output.h"
#include "system/known_folders.h"
#include "system/long_path.h"

namespace {

// An item the archive gives no name is written under this name.
constexpr wchar_t kNamelessItem[] = L"[Content]";

// Attributes an unpacked file or folder may take from the archive. Archives made on other systems
// keep their own permission bits in the upper half, which Windows would refuse.
constexpr UInt32 kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                       FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string OperationResultText(Int32 result) {
    static constexpr std::array<std::string_view, 8> kTexts = {
        "Unsupported Method", "Data Error",       "CRC Failed",     "Unavailable data", "Unexpected end of data",
        "There are some data after the end of the payload data", "Is not archive", "Headers Error",
    };
    if (result >= 1 && result <= static_cast<Int32>(kTexts.size())) {
        return "Error : " + std::string(kTexts[static_cast<std::size_t>(result - 1)]);
    }
    return "Error #" + std::to_string(result);
}

DWORD SettableAttributes(UInt32 archived) {
    const DWORD attributes = archived & kSettableAttributes;
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

HRESULT RefusePassword() {
    WriteDiagnostic("Password is not defined");
    return E_ABORT;
}

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

Z7_COM7F_IMF(CArchiveOpenCallback::SetTotal(const UInt64*, const UInt64*)) { return S_OK; }
Z7_COM7F_IMF(CArchiveOpenCallback::SetCompleted(const UInt64*, const UInt64*)) { return S_OK; }
Z7_COM7F_IMF(CArchiveOpenCallback::CryptoGetTextPassword(BSTR*)) { return RefusePassword(); }

// The extended-length form of the output folder lets every file call below reach items whose
// paths pass MAX_PATH. That form takes names literally; the item path check already refuses the
// names (trailing dots and spaces, devices) the plain form would have rewritten.
CArchiveExtractCallback::CArchiveExtractCallback(IInArchive* archive, const std::wstring& outputFolder,
                                                 ExtractProgressFunction progress, void* progressTarget,
                                                 const std::atomic<bool>* cancel)
    : archive_(archive),
      outputFolder_(ExtendedLengthPath(outputFolder)),
      progress_(progress),
      progressTarget_(progressTarget),
      cancel_(cancel) {
    if (!outputFolder_.empty() && !IsPathSeparator(outputFolder_.back())) outputFolder_ += L'\\';
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetTotal(UInt64 total)) {
    total_ = total;
    WriteToStandardOutput("Archive total size[" + std::to_string(total) + "]\n");
    return S_OK;
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetCompleted(const UInt64* completed)) {
    if (cancel_ != nullptr && cancel_->load()) return E_ABORT;
    if (progress_ == nullptr || completed == nullptr) return S_OK;
    // An empty archive is complete from the start.
    float percent = 100.0f;
    if (total_ != 0) percent = static_cast<float>(static_cast<double>(*completed) * 100.0 / static_cast<double>(total_));
    if (percent > 100.0f) percent = 100.0f;
    // Whole percentages are all anyone shows; forwarding only their changes keeps the reports to
    // at most 101 per install, however often the library calls.
    const int wholePercent = static_cast<int>(percent);
    if (wholePercent <= lastReportedPercent_) return S_OK;
    lastReportedPercent_ = wholePercent;
    progress_(percent, progressTarget_);
    return S_OK;
}

HRESULT CArchiveExtractCallback::ReadItemPath(UInt32 index) {
    NWindows::NCOM::CPropVariant path;
    RINOK(archive_->GetProperty(index, kpidPath, &path))
    if (path.vt == VT_EMPTY || (path.vt == VT_BSTR && (path.bstrVal == nullptr || path.bstrVal[0] == L'\0'))) {
        itemPath_ = kNamelessItem;
    } else if (path.vt == VT_BSTR) {
        itemPath_ = path.bstrVal;
    } else {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CArchiveExtractCallback::ReadItemProperties(UInt32 index) {
    item_ = ItemProperties{};
    NWindows::NCOM::CPropVariant attributes;
    RINOK(archive_->GetProperty(index, kpidAttrib, &attributes))
    if (attributes.vt == VT_UI4) {
        item_.attributes = attributes.ulVal;
        item_.attributesDefined = true;
    } else if (attributes.vt != VT_EMPTY) {
        return E_FAIL;
    }
    NWindows::NCOM::CPropVariant isFolder;
    RINOK(archive_->GetProperty(index, kpidIsDir, &isFolder))
    if (isFolder.vt == VT_BOOL) {
        item_.isFolder = isFolder.boolVal != VARIANT_FALSE;
    } else if (isFolder.vt != VT_EMPTY) {
        return E_FAIL;
    }
    NWindows::NCOM::CPropVariant modified;
    RINOK(archive_->GetProperty(index, kpidMTime, &modified))
    if (modified.vt == VT_FILETIME) {
        item_.modificationTime = modified.filetime;
        item_.timeDefined = true;
    } else if (modified.vt != VT_EMPTY) {
        return E_FAIL;
    }
    return S_OK;
}

Z7_COM7F_IMF(CArchiveExtractCallback::GetStream(UInt32 index, ISequentialOutStream** outStream,
                                                 Int32 askExtractMode)) {
    *outStream = nullptr;
    RINOK(CloseItemFile())
    RINOK(ReadItemPath(index))
    if (askExtractMode != NArchive::NExtract::NAskMode::kExtract) return S_OK;
    RINOK(ReadItemProperties(index))

    // The one gate between an archive's names and the disk: nothing is written for a name that
    // could land outside the output folder, and the unpacking stops there.
    const std::optional<std::wstring> safePath = TryMakeSafeItemPath(itemPath_);
    if (!safePath) {
        metUnsafeItemPath_ = true;
        ReportExtractError("Item path leaves the output folder", itemPath_, 0);
        return E_ABORT;
    }
    diskPath_ = outputFolder_ + *safePath;
    if (safePath->find(L'\\') != std::wstring::npos) {
        std::wstring itemFolder = diskPath_.substr(0, diskPath_.find_last_of(L'\\'));
        if (itemFolder != lastItemFolder_ && CreateDirectoriesOnPath(diskPath_)) {
            lastItemFolder_ = std::move(itemFolder);
        }
    }

    if (item_.isFolder) {
        EnsureDirectory(diskPath_);
        return S_OK;
    }
    RINOK(NoteUnpackedFile(index, *safePath))
    return OpenItemFile(outStream);
}

HRESULT CArchiveExtractCallback::NoteUnpackedFile(UInt32 index, const std::wstring& safePath) {
    UnpackedFile file{safePath};
    NWindows::NCOM::CPropVariant size;
    RINOK(archive_->GetProperty(index, kpidSize, &size))
    if (size.vt == VT_UI8) {
        file.size = size.uhVal.QuadPart;
    } else if (size.vt == VT_UI4) {
        file.size = size.ulVal;
    }
    NWindows::NCOM::CPropVariant crc;
    RINOK(archive_->GetProperty(index, kpidCRC, &crc))
    if (crc.vt == VT_UI4) file.crc = crc.ulVal;
    unpackedFiles_.push_back(std::move(file));
    return S_OK;
}

UniqueFileHandle CArchiveExtractCallback::CreateItemFile() const {
    return UniqueFileHandle(CreateFileW(diskPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

HRESULT CArchiveExtractCallback::OpenItemFile(ISequentialOutStream** outStream) {
    UniqueFileHandle file = CreateItemFile();
    // Only an archive that names one file twice, or an output folder that holds the file already,
    // meets one there: it is replaced.
    if (!file && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
        // An earlier item of the same name may still be held by the finisher.
        RINOK(finisher_.WaitForAll())
        const DWORD existing = GetFileAttributesW(diskPath_.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) != 0) {
            SetFileAttributesW(diskPath_.c_str(), existing & ~FILE_ATTRIBUTE_READONLY);
        }
        if (!DeleteFileW(diskPath_.c_str())) {
            ReportWriteFailure("Can not delete output file", GetLastError());
            return E_ABORT;
        }
        file = CreateItemFile();
    }
    if (!file) {
        ReportWriteFailure("Can not open output file", GetLastError());
        return E_ABORT;
    }
    outFile_ = new CItemFileOutStream(std::move(file), gathered_);
    outFileRef_ = outFile_;
    *outStream = outFileRef_;
    (*outStream)->AddRef();
    return S_OK;
}

// The file's data are written here; setting its time and attributes and closing it are left to
// the finisher.
HRESULT CArchiveExtractCallback::CloseItemFile() {
    if (outFile_ == nullptr) return S_OK;
    FileFinisher::File file;
    const HRESULT written = outFile_->Complete(file.handle);
    outFile_ = nullptr;
    outFileRef_.Release();
    if (item_.timeDefined) file.modificationTime = item_.modificationTime;
    if (extractMode_ && item_.attributesDefined) file.attributes = SettableAttributes(item_.attributes);
    const HRESULT finished = file.handle ? finisher_.Finish(std::move(file)) : S_OK;
    const HRESULT result = written != S_OK ? written : finished;
    if (result != S_OK) NoteStopWhileWriting(result);
    return result;
}

void CArchiveExtractCallback::ReportWriteFailure(std::string_view message, unsigned long error) {
    ReportExtractError(message, PlainPath(diskPath_), error);
    if (firstWriteFailure_.path.empty()) firstWriteFailure_ = UnpackFailure{PlainPath(diskPath_), error};
}

void CArchiveExtractCallback::NoteStopWhileWriting(HRESULT result) {
    if (!firstWriteFailure_.path.empty() || diskPath_.empty()) return;
    const unsigned long error = HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : 0;
    ReportWriteFailure("Can not write output file", error);
}

Z7_COM7F_IMF(CArchiveExtractCallback::PrepareOperation(Int32 askExtractMode)) {
    extractMode_ = askExtractMode == NArchive::NExtract::NAskMode::kExtract;
    if (askExtractMode == NArchive::NExtract::NAskMode::kTest) WriteToStandardOutput("Testing     ");
    if (askExtractMode == NArchive::NExtract::NAskMode::kSkip) WriteToStandardOutput("Skipping    ");
    return S_OK;
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetOperationResult(Int32 operationResult)) {
    if (operationResult != NArchive::NExtract::NOperationResult::kOK) {
        ++errorCount_;
        ReportDamagedItem(OperationResultText(operationResult), itemPath_);
    }
    // A file's attributes are set by the finisher as it closes it; a folder's here.
    const bool fileItem = outFile_ != nullptr;
    RINOK(CloseItemFile())
    if (!fileItem && extractMode_ && item_.attributesDefined) {
        SetFileAttributesW(diskPath_.c_str(), SettableAttributes(item_.attributes));
    }
    return S_OK;
}

Z7_COM7F_IMF(CArchiveExtractCallback::CryptoGetTextPassword(BSTR*)) { return RefusePassword(); }
