#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "CPP/7zip/IStream.h"
#include "CPP/Common/MyCom.h"
#include "base/unique_resource.h"

// The archive library reads the payload and writes the unpacked files through these streams, in
// its own reference-counted COM style: the creator takes the first reference.

// Reads an archive file through a handle it owns.
class CArchiveFileInStream final : public IInStream, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IInStream)
    Z7_IFACE_COM7_IMP(ISequentialInStream)
    Z7_IFACE_COM7_IMP(IInStream)

public:
    explicit CArchiveFileInStream(UniqueFileHandle file) : file_(std::move(file)) {}

private:
    UniqueFileHandle file_;
};

// Reads an archive held in memory (the payload in the program's mapped image), which stays valid
// for the stream's whole life. The pages a read has passed are let go from the working set as it
// goes, so the memory a payload holds does not grow with its size: the library reads each byte of
// packed data once, one stream after another. Nothing is lost by it — a page read again (the
// headers, a page two streams share) is brought back from the image by the system.
class CArchiveMemoryInStream final : public IInStream, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IInStream)
    Z7_IFACE_COM7_IMP(ISequentialInStream)
    Z7_IFACE_COM7_IMP(IInStream)

public:
    explicit CArchiveMemoryInStream(std::span<const unsigned char> bytes) : bytes_(bytes) {}

private:
    void ReleasePassedPages(UInt64 start, UInt64 end) const;

    std::span<const unsigned char> bytes_;
    UInt64 position_ = 0;
};

// Writes one unpacked file. Small writes are gathered into large ones; `Complete` writes what is
// left and hands the file over, to be finished (time, close, attributes) elsewhere.
class CItemFileOutStream final : public ISequentialOutStream, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(ISequentialOutStream)
    Z7_IFACE_COM7_IMP(ISequentialOutStream)

public:
    // `gathered` holds the small writes until they make a large one. The files of an archive are
    // written one after another and share it, keeping its room from file to file; it outlives
    // the stream.
    CItemFileOutStream(UniqueFileHandle file, std::vector<unsigned char>& gathered)
        : file_(std::move(file)), gathered_(gathered) {
        gathered_.clear();
    }

    // Writes what is gathered and moves the file into `file`. S_OK, or the error of the first
    // write that failed (the file is handed over either way).
    HRESULT Complete(UniqueFileHandle& file);

private:
    HRESULT Flush();

    static constexpr UInt32 kGatherSize = 1u << 20;
    // A piece at least this large costs the file system no more per byte than a gathered one.
    static constexpr UInt32 kDirectWriteSize = 1u << 16;
    UniqueFileHandle file_;
    std::vector<unsigned char>& gathered_;
};
