// The channel stamp read from a certificate table and from a whole file, over tables built here
// as the stamping tool writes them, and over every way one can be damaged or hostile.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "reporting/signature_stamp.h"

namespace {

using Status = SignatureStampStatus;

// Builds one DER element: a tag, then the length, then the content. Lengths under 0x80 take one
// byte. Longer ones are written as 0x82 and two big-endian bytes, so the content must stay under
// 65536 bytes. For example, 300 bytes gives 82 01 2C.
std::string Tlv(std::uint8_t tag, const std::string& content) {
    std::string element(1, static_cast<char>(tag));
    const std::size_t length = content.size();
    if (length < 0x80) {
        element += static_cast<char>(length);
    } else {
        element += static_cast<char>(0x82);
        element += static_cast<char>(length >> 8);
        element += static_cast<char>(length & 0xFF);
    }
    return element + content;
}

// 0x30 is the DER SEQUENCE tag.
std::string Seq(const std::string& content) { return Tlv(0x30, content); }

const std::string kStampOid = Tlv(0x06, "\x69\x83\xDD\xC1\xFE\xB6\xA5\x83\x8A\xA3\xF1\x87\xAC\xBA\x9C\xCF\xF6\x9A\xE8\x5B");
const std::string kOtherOid = Tlv(0x06, "\x55\x1D\x13");  // basic constraints
const std::string kSignedDataOid = Tlv(0x06, "\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02");

// A certificate shaped as X.509 (version, serial, algorithm, names, validity, key) whose
// extensions are `extensions`.
std::string Certificate(const std::string& extensions) {
    // The same name is used for issuer and subject, and the same algorithm for signing and the
    // key. Only the certificate's shape matters to the reader, not whether it would verify.
    const std::string name = Seq(Tlv(0x31, Seq(Tlv(0x06, "\x55\x04\x03") + Tlv(0x0C, "x"))));
    const std::string algorithm = Seq(Tlv(0x06, "\x2B\x65\x70"));
    const std::string tbs = Seq(Tlv(0xA0, Tlv(0x02, "\x02")) + Tlv(0x02, "\x01") + algorithm + name +
                                Seq(Tlv(0x17, "700101000000Z") + Tlv(0x17, "491231235959Z")) + name +
                                Seq(algorithm + Tlv(0x03, std::string(33, '\0'))) + Tlv(0xA3, Seq(extensions)));
    // The outer certificate holds the signed part, the algorithm again and a one-byte BIT STRING
    // as the signature.
    return Seq(tbs + algorithm + Tlv(0x03, std::string(1, '\0')));
}

// The stamp's extension with `value` as its OCTET STRING's content.
std::string StampExtension(const std::string& value) { return Seq(kStampOid + Tlv(0x04, value)); }
// The id is held as a UTF8String (tag 0x0C) inside the extension's OCTET STRING, as the tool
// writes it.
std::string Stamp(const std::string& id) { return Certificate(StampExtension(Tlv(0x0C, id))); }
// A certificate whose only extension is not the stamp's, so it stands for the signer's own
// certificate.
std::string Signer() { return Certificate(Seq(kOtherOid + Tlv(0x04, Seq("")))); }

std::string SignedData(const std::string& certificateSet) {
    // The SignedData fields in order: version, a SET of digest algorithms, the content info, the
    // optional certificate set and a SET of signer infos. An empty certificateSet leaves the set
    // out altogether.
    const std::string fields = Tlv(0x02, "\x01") + Tlv(0x31, Seq(Tlv(0x06, "\x60\x86\x48\x01\x65\x03\x04\x02\x01"))) +
                               Seq(Tlv(0x06, "\x2B\x06\x01\x04\x01\x82\x37\x02\x01\x04")) + certificateSet +
                               Tlv(0x31, Seq(Tlv(0x02, "\x01")));
    // The content-type OID, then the SignedData SEQUENCE inside an explicit [0].
    return Seq(kSignedDataOid + Tlv(0xA0, Seq(fields)));
}

// Wraps the certificates in an implicit [0] (0xA0) in the order given. An empty list still gives
// an empty [0], while SignedData("") leaves it out.
std::string Set(const std::vector<std::string>& certificates) {
    std::string content;
    for (const std::string& certificate : certificates) content += certificate;
    return Tlv(0xA0, content);
}

void PutLittle(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    // Writes `size` low bytes of `value`, least significant first, over bytes already present. The
    // string must already reach at + size.
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A WIN_CERTIFICATE around `signature`, padded with zeros to eight bytes as the tool writes it.
std::string Table(const std::string& signature, std::uint16_t revision = 0x0200, std::uint16_t type = 0x0002) {
    // The eight header bytes are a 4-byte length, then a 2-byte revision and a 2-byte type. They
    // are filled in once the size is known.
    std::string table(8, '\0');
    table += signature;
    // Rounds up to a multiple of eight: with a 13-byte signature, 8 + 13 = 21 becomes 24.
    table.resize((table.size() + 7) / 8 * 8, '\0');
    // The length is written after padding, so it counts the header and the padding zeros.
    PutLittle(table, 0, static_cast<std::uint32_t>(table.size()), 4);
    PutLittle(table, 4, revision, 2);
    PutLittle(table, 6, type, 2);
    return table;
}

// Changes only the length field and leaves the bytes alone, so the header can disagree with the
// real size.
std::string WithLength(std::string table, std::uint32_t length) {
    PutLittle(table, 0, length, 4);
    return table;
}

SignatureStamp FromTable(const std::string& table) {
    return ReadSignatureStampFromTable({reinterpret_cast<const std::uint8_t*>(table.data()), table.size()});
}

// A case's description as a test name.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    // Test names may hold only letters, digits and '_', so every other character becomes '_'. For
    // example, "PE32+" becomes "PE32_" and "stamp first" becomes "stamp_first".
    for (const char* c = info.param.what; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

struct TableCase {
    const char* what;
    std::string table;
    Status status;
    // The expected id, or "" whenever the status is not Stamped.
    const char* id;
};

class SignatureStampTable : public testing::TestWithParam<TableCase> {};

TEST_P(SignatureStampTable, GivesTheStampOrWhyNot) {
    const SignatureStamp stamp = FromTable(GetParam().table);
    EXPECT_EQ(stamp.status, GetParam().status);
    EXPECT_EQ(stamp.id, GetParam().id);
}

// The stamp comes before the signer's certificate. Several damage cases below start from these
// bytes.
const std::string kStamped = Table(SignedData(Set({Stamp("abcd"), Signer()})));

INSTANTIATE_TEST_SUITE_P(
    Tables, SignatureStampTable,
    testing::Values(
        TableCase{"stamp first", kStamped, Status::Stamped, "abcd"},
        TableCase{"stamp among others", Table(SignedData(Set({Signer(), Stamp("abcdefghijkl"), Signer()}))),
                  Status::Stamped, "abcdefghijkl"},
        TableCase{"critical flag", Table(SignedData(Set({Certificate(Seq(kStampOid + Tlv(0x01, "\xFF") + Tlv(0x04, Tlv(0x0C, "crit"))))}))),
                  Status::Stamped, "crit"},
        TableCase{"no stamp", Table(SignedData(Set({Signer()}))), Status::NotStamped, ""},
        TableCase{"no certificate set", Table(SignedData("")), Status::NotStamped, ""},
        TableCase{"two stamps", Table(SignedData(Set({Stamp("a"), Stamp("b")}))), Status::SeveralStamps, ""},
        // Ids the rule refuses.
        TableCase{"thirteen characters", Table(SignedData(Set({Stamp("abcdefghijklm")}))), Status::InvalidId, ""},
        TableCase{"empty id", Table(SignedData(Set({Stamp("")}))), Status::InvalidId, ""},
        TableCase{"space", Table(SignedData(Set({Stamp("ab cd")}))), Status::InvalidId, ""},
        TableCase{"marker separator", Table(SignedData(Set({Stamp("ab:cd")}))), Status::InvalidId, ""},
        TableCase{"padding character", Table(SignedData(Set({Stamp("ab#")}))), Status::InvalidId, ""},
        TableCase{"not ASCII", Table(SignedData(Set({Stamp("caf\xC3\xA9")}))), Status::InvalidId, ""},
        TableCase{"NUL", Table(SignedData(Set({Stamp(std::string("ab\0cd", 5))}))), Status::InvalidId, ""},
        TableCase{"the placeholder", Table(SignedData(Set({Stamp("c121764ed09c")}))), Status::InvalidId, ""},
        TableCase{"not a UTF8String", Table(SignedData(Set({Certificate(StampExtension(Tlv(0x16, "abcd")))}))),
                  Status::InvalidId, ""},
        TableCase{"bytes after the id", Table(SignedData(Set({Certificate(StampExtension(Tlv(0x0C, "abcd") + "\x05"))}))),
                  Status::InvalidId, ""},
        TableCase{"no value", Table(SignedData(Set({Certificate(Seq(kStampOid))}))), Status::InvalidId, ""},
        // The WIN_CERTIFICATE.
        TableCase{"shorter than its header", std::string("\x08\0\0\0\0\x02", 6), Status::DamagedTable, ""},
        TableCase{"length zero", WithLength(kStamped, 0), Status::DamagedTable, ""},
        TableCase{"length seven", WithLength(kStamped, 7), Status::DamagedTable, ""},
        TableCase{"length past the table", WithLength(kStamped, static_cast<std::uint32_t>(kStamped.size() + 8)),
                  Status::DamagedTable, ""},
        TableCase{"length of all ones", WithLength(kStamped, 0xFFFFFFFF), Status::DamagedTable, ""},
        TableCase{"length cutting the signature", WithLength(kStamped, 64), Status::DamagedSignature, ""},
        TableCase{"revision 1", Table(SignedData(Set({Stamp("abcd")})), 0x0100), Status::DamagedTable, ""},
        TableCase{"X.509 type", Table(SignedData(Set({Stamp("abcd")})), 0x0200, 0x0001), Status::DamagedTable, ""},
        // The DER inside.
        TableCase{"not signed data", Table(Seq(kOtherOid + Tlv(0xA0, Seq("")))), Status::DamagedSignature, ""},
        TableCase{"indefinite length", Table("\x30\x80" + SignedData("").substr(2) + std::string(2, '\0')),
                  Status::DamagedSignature, ""},
        TableCase{"five length bytes", Table(std::string("\x30\x85\x00\x00\x00\x00\x10", 7)), Status::DamagedSignature, ""},
        TableCase{"length past its parent", Table("\x30\x84\x7F\xFF\xFF\xFF" + SignedData("")), Status::DamagedSignature, ""},
        TableCase{"certificate set holding other than certificates", Table(SignedData(Tlv(0xA0, Tlv(0x02, "\x01")))),
                  Status::DamagedSignature, ""},
        TableCase{"no signer infos after the content", Table(Seq(kSignedDataOid + Tlv(0xA0, Seq(Tlv(0x02, "\x01") +
                  Tlv(0x31, "") + Seq(""))))), Status::DamagedSignature, ""}),
    CaseName<TableCase>);

// A table cut anywhere (its length following the cut, as a careless tool would write it) never
// yields a stamp and never reads past its end.
TEST(SignatureStampTable, CutAnywhereGivesNoStamp) {
    // Each cut is at least eight bytes shorter than the whole table. A cut under four bytes keeps
    // whatever partial header it has, and longer cuts get their own size as their length.
    for (std::size_t size = 0; size < kStamped.size() - 8; ++size) {
        std::string cut = kStamped.substr(0, size);
        if (cut.size() >= 4) PutLittle(cut, 0, static_cast<std::uint32_t>(cut.size()), 4);
        EXPECT_NE(FromTable(cut).status, Status::Stamped) << "cut to " << size << " bytes";
    }
}

// Serves a file from memory for ReadSignatureStamp.
class BytesInMemory final : public FileBytes {
public:
    explicit BytesInMemory(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        // Refuses any read that would pass the end, and never wraps. The offset is checked first,
        // so bytes_.size() - offset cannot go below zero.
        if (offset > bytes_.size() || into.size() > bytes_.size() - offset) return false;
        std::memcpy(into.data(), bytes_.data() + offset, into.size());
        return true;
    }

private:
    std::string bytes_;
};

// The PE header sits at 0x80 and the table at 0x200. Everything before the table is the headers,
// which the "table at the headers" case points into.
constexpr std::size_t kPeOffset = 0x80;
constexpr std::size_t kTableOffset = 0x200;

// A PE image's headers, as far as the certificate table's entry (PE32 or PE32+), with the
// table at kTableOffset.
std::string Image(const std::string& table, std::uint16_t magic = 0x10B) {
    std::string image(kTableOffset, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    // Offset 0x3C of the DOS header holds the file offset of the "PE\0\0" signature.
    PutLittle(image, 0x3C, kPeOffset, 4);
    image.replace(kPeOffset, 4, std::string("PE\0\0", 4));
    // The optional header follows the four-byte signature and the 20-byte COFF header.
    const std::size_t optional = kPeOffset + 24;
    PutLittle(image, optional, magic, 2);
    // The data directories start 96 bytes into a PE32 optional header and 112 into a PE32+ one.
    // The directory count is the four bytes just before them.
    const std::size_t directories = optional + (magic == 0x10B ? 96 : 112);
    PutLittle(image, directories - 4, 16, 4);
    // The certificate table is directory 4 of eight-byte entries, holding its file offset and then
    // its size.
    PutLittle(image, directories + 8 * 4, kTableOffset, 4);
    PutLittle(image, directories + 8 * 4 + 4, static_cast<std::uint32_t>(table.size()), 4);
    return image + table;
}

std::string WithEntry(std::string image, std::uint32_t offset, std::uint32_t size) {
    // The entry's place as in a PE32 image, which is all the images passed to WithEntry here are.
    const std::size_t entry = kPeOffset + 24 + 96 + 8 * 4;
    PutLittle(image, entry, offset, 4);
    PutLittle(image, entry + 4, size, 4);
    return image;
}

struct FileCase {
    const char* what;
    std::string file;
    Status status;
};

class SignatureStampFile : public testing::TestWithParam<FileCase> {};

TEST_P(SignatureStampFile, FindsTheTableThroughTheHeaders) {
    EXPECT_EQ(ReadSignatureStamp(BytesInMemory(GetParam().file)).status, GetParam().status);
}

std::string WithDirectoryCount(std::string image, std::uint32_t count) {
    // Where the directory count sits in a PE32 image. It is the same place Image writes the count
    // of 16.
    PutLittle(image, kPeOffset + 24 + 92, count, 4);
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SignatureStampFile,
    testing::Values(FileCase{"PE32", Image(kStamped), Status::Stamped},
                    FileCase{"PE32+", Image(kStamped, 0x20B), Status::Stamped},
                    FileCase{"unsigned", WithEntry(Image(""), 0, 0), Status::NotSigned},
                    FileCase{"four directories", WithDirectoryCount(Image(kStamped), 4), Status::NotSigned},
                    FileCase{"empty", "", Status::DamagedHeaders},
                    FileCase{"no MZ", "ZM" + Image(kStamped).substr(2), Status::DamagedHeaders},
                    FileCase{"PE header past the end", Image(kStamped).substr(0, kPeOffset + 20), Status::DamagedHeaders},
                    FileCase{"unknown optional header", Image(kStamped, 0x107), Status::DamagedHeaders},
                    FileCase{"table past the end", WithEntry(Image(kStamped), kTableOffset, 0x10000), Status::DamagedTable},
                    FileCase{"table wrapping around", WithEntry(Image(kStamped), 0xFFFFFFF8, 0x10), Status::DamagedTable},
                    FileCase{"table over the size cap", WithEntry(Image(kStamped), 8, kMaxCertificateTableSize + 8),
                             Status::DamagedTable},
                    FileCase{"table at the headers", WithEntry(Image(kStamped), 0x40, 0x40), Status::DamagedTable}),
    CaseName<FileCase>);

}  // namespace
