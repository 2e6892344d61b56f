#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The channel stamp a download server may put into a signed copy without its signing key: one
// extra certificate in the Authenticode signature's certificate set, which the signature does not
// cover, whose extension (object identifier 2.25.317363504662677567652667576180894250075) holds
// the channel id as a UTF8String. Nothing in it is signed or trusted: every length is checked
// against what holds it, and a table that is damaged, hostile or simply not ours gives no stamp.

// How reading the stamp ended. Appended to, never renumbered.
enum class SignatureStampStatus {
    Stamped,           // the stamp's id is valid
    NotSigned,         // the file has no certificate table
    NotStamped,        // the signature carries no stamp
    DamagedHeaders,    // the PE headers cannot say where the certificate table is
    DamagedTable,      // the table's place, size or WIN_CERTIFICATE header is wrong
    DamagedSignature,  // the PKCS#7 SignedData in it is not whole DER of the expected shape
    InvalidId,         // a stamp whose id breaks the channel id rule
    SeveralStamps,     // more than one stamp: none of them is taken
    Unreadable,        // the file could not be read
};

struct SignatureStamp {
    SignatureStampStatus status = SignatureStampStatus::NotStamped;
    std::string id;  // set only when Stamped
};

// The largest certificate table read: a signature with its chains and counter-signatures is a
// few tens of kilobytes, so a larger one is taken as damaged rather than read.
inline constexpr std::uint32_t kMaxCertificateTableSize = 1024 * 1024;

// A file read by offset; the installer's own file at run time, bytes in memory in tests.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills `into` with the bytes at `offset`; false unless all of them were read.
    virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> into) const = 0;
};

// The stamp in the bytes of a certificate table (its first WIN_CERTIFICATE is the signature).
SignatureStamp ReadSignatureStampFromTable(std::span<const std::uint8_t> table);

// The stamp in a PE file's signature: its headers say where the certificate table is, which is
// read (at most kMaxCertificateTableSize bytes) and taken apart by ReadSignatureStampFromTable.
SignatureStamp ReadSignatureStamp(const FileBytes& file);
