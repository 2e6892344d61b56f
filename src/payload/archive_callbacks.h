#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/7zip/IPassword.h"
#include "CPP/Common/MyCom.h"
#include "payload/archive_streams.h"
#include "payload/extract_progress.h"
#include "payload/unpack_failure.h"
#include "payload/file_finisher.h"
#include "payload/unpacked_file.h"

// Answers the archive library while it opens the payload. The payload is never enciphered, so
// a password request is refused.
class CArchiveOpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_2(IArchiveOpenCallback, ICryptoGetTextPassword)
    Z7_IFACE_COM7_IMP(IArchiveOpenCallback)
    Z7_IFACE_COM7_IMP(ICryptoGetTextPassword)
};

// Maps the archive's items to files and folders below the output folder while the library
// unpacks them, and forwards the progress.
class CArchiveExtractCallback final : public IArchiveExtractCallback,
                                      public ICryptoGetTextPassword,
                                      public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_2(IArchiveExtractCallback, ICryptoGetTextPassword)
    Z7_IFACE_COM7_IMP(IProgress)
    Z7_IFACE_COM7_IMP(IArchiveExtractCallback)
    Z7_IFACE_COM7_IMP(ICryptoGetTextPassword)

public:
    // `outputFolder` gets a trailing backslash when it has none.
    // `cancel`, when given, stops the unpacking at the next progress report once it is true.
    CArchiveExtractCallback(IInArchive* archive, const std::wstring& outputFolder, ExtractProgressFunction progress,
                            void* progressTarget, const std::atomic<bool>* cancel = nullptr);

    // Items that ended with a result other than OK (failed checks, damaged data).
    UInt64 ErrorCount() const { return errorCount_; }
    // True when an item's path would have left the output folder; such an item stops the run.
    bool MetUnsafeItemPath() const { return metUnsafeItemPath_; }
    // The first file or folder that could not be written, with the system's error; an empty path
    // when every write succeeded.
    const UnpackFailure& FirstWriteFailure() const { return firstWriteFailure_; }
    // Records a failure the library met while writing the current item (a write or close that
    // failed inside its stream), unless an earlier one is already recorded.
    void NoteStopWhileWriting(HRESULT result);
    // Waits until every unpacked file is finished (time set, closed, attributes set). S_OK, or
    // the first failure; the unpacking is complete only after this.
    HRESULT FinishFiles() { return finisher_.WaitForAll(); }
    // Every file item handed out for writing, in the archive's order, as the archive describes it.
    const std::vector<UnpackedFile>& UnpackedFiles() const { return unpackedFiles_; }

private:
    struct ItemProperties {
        UInt32 attributes = 0;
        bool attributesDefined = false;
        bool isFolder = false;
        FILETIME modificationTime{};
        bool timeDefined = false;
    };

    HRESULT ReadItemPath(UInt32 index);
    HRESULT ReadItemProperties(UInt32 index);
    // Notes the current item's size and CRC as the archive gives them, for the file at `safePath`.
    HRESULT NoteUnpackedFile(UInt32 index, const std::wstring& safePath);
    // Makes the file at the current item's path, which must not exist yet.
    UniqueFileHandle CreateItemFile() const;
    HRESULT OpenItemFile(ISequentialOutStream** outStream);
    HRESULT CloseItemFile();
    // Says on the output and in the log that `message` happened to the current item, with the
    // system's error, and keeps it when it is the first.
    void ReportWriteFailure(std::string_view message, unsigned long error);

    CMyComPtr<IInArchive> archive_;
    std::wstring outputFolder_;
    std::wstring itemPath_;
    std::wstring diskPath_;
    bool extractMode_ = false;
    ItemProperties item_;
    // The small writes of the file being written, gathered; its room is kept for the next file.
    std::vector<unsigned char> gathered_;
    CItemFileOutStream* outFile_ = nullptr;
    CMyComPtr<ISequentialOutStream> outFileRef_;
    UInt64 errorCount_ = 0;
    bool metUnsafeItemPath_ = false;
    UnpackFailure firstWriteFailure_;
    UInt64 total_ = 0;
    int lastReportedPercent_ = -1;
    ExtractProgressFunction progress_ = nullptr;
    void* progressTarget_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
    // The folder (below the output folder) the last item was put in, known to exist: the items of
    // one folder come one after another, and it is made or found once for all of them.
    std::wstring lastItemFolder_;
    std::vector<UnpackedFile> unpackedFiles_;
    FileFinisher finisher_;
};
