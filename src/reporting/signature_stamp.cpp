/*
 * Finds a channel id stamped into an extra certificate of a PE file's Authenticode signature,
 * treating every byte as untrusted. ReadSignatureStamp walks the DOS and PE headers to the
 * security directory and reads the certificate table. ReadSignatureStampFromTable checks the
 * WIN_CERTIFICATE header and descends through ContentInfo, SignedData and the certificate set. At
 * each level DerReader bounds every element by what holds it, and each level returns its own
 * status. The id travels back by reference as a view into the table and is copied out only when
 * the status is Stamped.
 */
#include "reporting/signature_stamp.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "reporting/channel_marker.h"

namespace {

using Bytes = std::span<const std::uint8_t>;
using Status = SignatureStampStatus;

// DER identifier bytes: universal tags, SEQUENCE and SET with the constructed bit set, and the
// constructed context tags [0] and [3].
constexpr std::uint8_t kBoolean = 0x01, kOctetString = 0x04, kObjectIdentifier = 0x06, kUtf8String = 0x0C;
constexpr std::uint8_t kInteger = 0x02, kSequence = 0x30, kSet = 0x31, kContext0 = 0xA0, kContext3 = 0xA3;

// 1.2.840.113549.1.7.2, PKCS#7 signed data.
constexpr std::uint8_t kSignedDataOid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
// 2.25.317363504662677567652667576180894250075, the stamp's extension.
constexpr std::uint8_t kStampExtensionOid[] = {0x69, 0x83, 0xDD, 0xC1, 0xFE, 0xB6, 0xA5, 0x83, 0x8A, 0xA3,
                                               0xF1, 0x87, 0xAC, 0xBA, 0x9C, 0xCF, 0xF6, 0x9A, 0xE8, 0x5B};

// The WIN_CERTIFICATE header values the table must carry; the security directory is data directory
// index 4.
constexpr std::uint16_t kWinCertRevision2 = 0x0200;
constexpr std::uint16_t kWinCertTypePkcsSignedData = 0x0002;
constexpr std::uint32_t kSecurityDirectory = 4;

// The top byte is cast before shifting so the shift into bit 31 happens in unsigned arithmetic
// rather than on a promoted int.
std::uint32_t Little32(Bytes bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Little16(Bytes bytes, std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); }

bool SameBytes(Bytes bytes, Bytes expected) { return std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()); }

SignatureStamp NoStamp(Status why) { return {why, {}}; }

struct DerElement {
    std::uint8_t tag;
    Bytes content;
};

// Reads DER elements one after another from bytes nothing vouches for: only definite lengths of
// at most four bytes, each within what is left.
class DerReader {
public:
    explicit DerReader(Bytes bytes) : rest_(bytes) {}

    bool AtEnd() const { return rest_.empty(); }

    // The next element, consumed; nothing when what is left is not a whole element.
    std::optional<DerElement> Next() {
        // Refuses fewer than two bytes and the high-tag-number form (low five bits all set), so
        // every tag fits in one byte.
        if (rest_.size() < 2 || (rest_[0] & 0x1F) == 0x1F) return std::nullopt;
        std::size_t header = 2;
        std::size_t length = rest_[1];
        // Long form: the low seven bits count the big-endian length bytes that follow, so 0x82
        // 0x01 0x00 gives length 256 with a four-byte header; a count of zero (indefinite length)
        // or above four is refused.
        if (length & 0x80) {
            const std::size_t count = length & 0x7F;
            if (count == 0 || count > 4 || rest_.size() < header + count) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < count; ++i) length = length << 8 | rest_[header + i];
            header += count;
        }
        // Compared by subtracting from what is left, which cannot overflow, instead of adding
        // header and length.
        if (length > rest_.size() - header) return std::nullopt;
        const DerElement element{rest_[0], rest_.subspan(header, length)};
        rest_ = rest_.subspan(header + length);
        return element;
    }

    // The next element's content when it carries `tag`.
    std::optional<Bytes> Take(std::uint8_t tag) {
        // The element is consumed even when its tag does not match, so a failed Take leaves the
        // reader past it.
        const std::optional<DerElement> element = Next();
        if (!element || element->tag != tag) return std::nullopt;
        return element->content;
    }

private:
    Bytes rest_;
};

// The id in the stamp extension's value, after its object identifier: an OCTET STRING holding
// exactly one UTF8String (a critical flag before it is allowed, as in any extension).
Status StampFromExtensionValue(DerReader& extension, Bytes& id) {
    std::optional<DerElement> value = extension.Next();
    if (value && value->tag == kBoolean) value = extension.Next();
    if (!value || value->tag != kOctetString || !extension.AtEnd()) return Status::InvalidId;
    DerReader inner(value->content);
    const std::optional<Bytes> text = inner.Take(kUtf8String);
    if (!text || !inner.AtEnd()) return Status::InvalidId;
    if (!IsValidChannelId({reinterpret_cast<const char*>(text->data()), text->size()})) return Status::InvalidId;
    id = *text;
    return Status::Stamped;
}

// What a certificate of the set says: NotStamped for any certificate without the stamp's
// extension, whatever its shape.
Status StampOfCertificate(Bytes certificate, Bytes& id) {
    DerReader outer(certificate);
    const std::optional<Bytes> tbs = outer.Take(kSequence);
    if (!tbs) return Status::NotStamped;
    DerReader fields(*tbs);
    // Only the first [3] field, the extensions, is examined; other TBS fields are skipped, and a
    // certificate without one ends as NotStamped.
    while (const std::optional<DerElement> field = fields.Next()) {
        if (field->tag != kContext3) continue;
        DerReader wrapper(field->content);
        const std::optional<Bytes> extensions = wrapper.Take(kSequence);
        if (!extensions) return Status::NotStamped;
        DerReader list(*extensions);
        // Stops at the first list entry that is not a SEQUENCE; the first extension with the
        // stamp's identifier decides, and later ones are not looked at.
        while (const std::optional<Bytes> extension = list.Take(kSequence)) {
            DerReader parts(*extension);
            const std::optional<Bytes> oid = parts.Take(kObjectIdentifier);
            if (oid && SameBytes(*oid, kStampExtensionOid)) return StampFromExtensionValue(parts, id);
        }
        return Status::NotStamped;
    }
    return Status::NotStamped;
}

Status StampInCertificateSet(Bytes set, Bytes& id) {
    // Any result but NotStamped counts as a stamp, InvalidId included, so a valid and an invalid
    // stamp give SeveralStamps; a non-SEQUENCE element damages the whole set.
    Status found = Status::NotStamped;
    DerReader certificates(set);
    while (!certificates.AtEnd()) {
        const std::optional<Bytes> certificate = certificates.Take(kSequence);
        if (!certificate) return Status::DamagedSignature;
        const Status stamp = StampOfCertificate(*certificate, id);
        if (stamp == Status::NotStamped) continue;
        if (found != Status::NotStamped) return Status::SeveralStamps;
        found = stamp;
    }
    return found;
}

// ContentInfo { signedData, [0] SignedData { version, digest algorithms, content,
// [0] certificates OPTIONAL, ... } }: the certificate set, when there is one.
Status StampInSignature(Bytes signature, Bytes& id) {
    DerReader entry(signature);
    const std::optional<Bytes> contentInfo = entry.Take(kSequence);
    if (!contentInfo) return Status::DamagedSignature;
    DerReader info(*contentInfo);
    const std::optional<Bytes> type = info.Take(kObjectIdentifier);
    if (!type || !SameBytes(*type, kSignedDataOid)) return Status::DamagedSignature;
    const std::optional<Bytes> content = info.Take(kContext0);
    if (!content) return Status::DamagedSignature;
    DerReader wrapper(*content);
    const std::optional<Bytes> signedData = wrapper.Take(kSequence);
    if (!signedData) return Status::DamagedSignature;
    DerReader fields(*signedData);
    // Version, digest algorithms and encapsulated content come first; the next element is the
    // certificate set only when tagged [0], and any other tag means no certificates.
    if (!fields.Take(kInteger) || !fields.Take(kSet) || !fields.Take(kSequence)) return Status::DamagedSignature;
    const std::optional<DerElement> next = fields.Next();
    if (!next) return Status::DamagedSignature;
    if (next->tag != kContext0) return Status::NotStamped;
    return StampInCertificateSet(next->content, id);
}

Status StampInTable(Bytes table, Bytes& id) {
    if (table.size() < 8) return Status::DamagedTable;
    // dwLength covers the eight-byte header and may be shorter than the table: a length of 0x1008
    // hands bytes 8 to 0x1008 on as the signature.
    const std::uint32_t length = Little32(table, 0);
    if (length < 8 || length > table.size() || Little16(table, 4) != kWinCertRevision2 ||
        Little16(table, 6) != kWinCertTypePkcsSignedData) {
        return Status::DamagedTable;
    }
    return StampInSignature(table.subspan(8, length - 8), id);
}

}  // namespace

SignatureStamp ReadSignatureStampFromTable(Bytes table) {
    Bytes id;
    const Status status = StampInTable(table, id);
    if (status != Status::Stamped) return NoStamp(status);
    return {status, std::string(id.begin(), id.end())};
}

SignatureStamp ReadSignatureStamp(const FileBytes& file) {
    // The DOS header names where the PE headers start; they are read up to the end of the
    // security directory's entry (the optional header's fixed part is 96 bytes in PE32 and 112
    // in PE32+, the data directories 8 bytes each).
    std::array<std::uint8_t, 64> dos{};
    if (file.Size() < dos.size() || !file.Read(0, dos)) return NoStamp(Status::DamagedHeaders);
    if (dos[0] != 'M' || dos[1] != 'Z') return NoStamp(Status::DamagedHeaders);
    const std::uint32_t pe = Little32(dos, 0x3C);
    // 176 bytes: the PE signature and file header (24), the larger optional header fixed part
    // (112), and directories 0 to 4.
    std::array<std::uint8_t, 24 + 112 + 8 * (kSecurityDirectory + 1)> nt{};
    // A file shorter than the full array still reads what it has; the size check waits until the
    // magic says which layout applies.
    const std::uint64_t available = pe < file.Size() ? std::min<std::uint64_t>(nt.size(), file.Size() - pe) : 0;
    const std::span<std::uint8_t> headers = std::span(nt).first(static_cast<std::size_t>(available));
    // 26 bytes are the least that reach the optional header's magic at offset 24.
    if (available < 26 || !file.Read(pe, headers)) return NoStamp(Status::DamagedHeaders);
    if (headers[0] != 'P' || headers[1] != 'E' || headers[2] != 0 || headers[3] != 0) return NoStamp(Status::DamagedHeaders);
    const std::uint16_t magic = Little16(headers, 24);
    if (magic != 0x10B && magic != 0x20B) return NoStamp(Status::DamagedHeaders);
    // PE32 puts the directories at 120 and the security entry at 152, needing 160 bytes; PE32+ at
    // 136 and 168, needing all 176.
    const std::size_t directories = 24 + (magic == 0x10B ? 96 : 112);
    const std::size_t entry = directories + 8 * kSecurityDirectory;
    if (headers.size() < entry + 8) return NoStamp(Status::DamagedHeaders);
    // The count of data directories is the last field before them; four or fewer means there is no
    // security entry.
    if (Little32(headers, directories - 4) <= kSecurityDirectory) return NoStamp(Status::NotSigned);
    const std::uint32_t offset = Little32(headers, entry);
    const std::uint32_t size = Little32(headers, entry + 4);
    if (offset == 0 || size == 0) return NoStamp(Status::NotSigned);
    // Summed in 64 bits so an offset near the 32-bit limit cannot wrap past the size check.
    if (size > kMaxCertificateTableSize || std::uint64_t{offset} + size > file.Size()) return NoStamp(Status::DamagedTable);
    std::vector<std::uint8_t> table(size);
    if (!file.Read(offset, table)) return NoStamp(Status::Unreadable);
    return ReadSignatureStampFromTable(table);
}
