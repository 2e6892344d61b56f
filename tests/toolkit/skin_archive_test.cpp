/*
 * Tests reading skin entries from an in-memory zip and loading markup through the shared skin
 * resources, and checks image decoding. Each zip read returns either the entry's bytes or a
 * failure text, and FailureOf turns that into one comparable string. The resources tests reset the
 * shared singleton after each test, because only the first zip buffer it is given takes effect.
 */
#include <gtest/gtest.h>

#include <variant>

#include "toolkit/archive/memory_zip.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/markup/markup_reader.h"
#include "toolkit/render/decoded_image.h"
#include "toolkit/skin_fixtures.h"

namespace SkinUI {
namespace {

using testing::ZipBuilder;
namespace E = MarkupErrorText;

// Gives "(read)" when the variant holds bytes, and the failure text otherwise.
std::wstring_view FailureOf(const EntryBytes& bytes) {
    const auto* failure = std::get_if<std::wstring_view>(&bytes);
    return failure != nullptr ? *failure : std::wstring_view(L"(read)");
}

class MemoryZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Limit.xml is exactly kMaxMarkupBytes and Huge.xml one byte more, so they sit on either
        // side of the size limit. CorruptLastChecksum applies to Damaged.xml, the entry added
        // last.
        archive_ = ZipBuilder()
                       .Add("pages/Welcome.xml", "<Window/>", true)
                       .Add("Stored.xml", "<Window/>")
                       .Add("Empty.xml", "")
                       .Add("Huge.xml", std::string(kMaxMarkupBytes + 1, ' '), true)
                       .Add("Limit.xml", std::string(kMaxMarkupBytes, ' '), true)
                       .Add("Damaged.xml", "<Window/>")
                       .CorruptLastChecksum()
                       .Build();
        zip_ = MemoryZip::Open(archive_, "");
        ASSERT_NE(zip_, nullptr);
    }

    std::vector<std::uint8_t> archive_;
    std::unique_ptr<MemoryZip> zip_;
};

// Names are matched regardless of case ("stored.XML") and with backslashes taken as slashes.
TEST_F(MemoryZipTest, EntriesAndTheirFailures) {
    const struct {
        const wchar_t* name;
        std::wstring_view failure;
    } cases[] = {
        {L"pages\\Welcome.xml", L"(read)"},  // a backslash finds the forward-slash entry
        {L"pages/Welcome.xml", L"(read)"},
        {L"stored.XML", L"(read)"},
        {L"Limit.xml", L"(read)"},
        {L"Missing.xml", E::kCouldNotFindZipedFile},
        {L"Empty.xml", E::kFileIsEmpty},
        {L"Huge.xml", E::kFileTooLarge},
        {L"Damaged.xml", E::kCouldNotUnzipFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf(zip_->ReadEntry(c.name, kMaxMarkupBytes)), c.failure) << c.name;
    }
    const EntryBytes welcome = zip_->ReadEntry(L"pages\\Welcome.xml", kMaxMarkupBytes);
    // 9 is the length of "<Window/>", the stored text of the welcome page.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(welcome).size(), 9u);
}

TEST_F(MemoryZipTest, BuffersThatAreNoZipAreRefused) {
    const std::vector<std::uint8_t> notZip(100, 'x');
    EXPECT_EQ(MemoryZip::Open(notZip, ""), nullptr);
    EXPECT_EQ(MemoryZip::Open({}, ""), nullptr);
    // A cut archive may still open. If it does, reading the entry must fail rather than return
    // bytes.
    for (std::size_t cut : {archive_.size() - 5, archive_.size() / 2, std::size_t{30}}) {
        const std::span<const std::uint8_t> truncated(archive_.data(), cut);
        const auto zip = MemoryZip::Open(truncated, "");
        if (zip != nullptr) {
            EXPECT_NE(FailureOf(zip->ReadEntry(L"Limit.xml", kMaxMarkupBytes)), L"(read)") << cut;
        }
    }
}

class SkinResourcesTest : public ::testing::Test {
protected:
    void TearDown() override { SkinResources::Get().ResetForTesting(); }
};

// The second buffer is refused and the first stays, so Other.xml cannot be found. The first entry
// begins with a UTF-8 byte-order mark, and its size attribute must still read back.
TEST_F(SkinResourcesTest, SecondZipBufferIsIgnored) {
    const auto first = ZipBuilder().Add("DlgMain.xml", "\xEF\xBB\xBF<Window size=\"1,2\"/>").Build();
    const auto second = ZipBuilder().Add("Other.xml", "<Window/>").Build();
    SkinResources& resources = SkinResources::Get();
    EXPECT_TRUE(resources.SetResourceZipBuffer(first, nullptr));
    EXPECT_FALSE(resources.SetResourceZipBuffer(second, nullptr));
    EXPECT_EQ(resources.ZipName(), L"membuffer");
    MarkupReader reader;
    ASSERT_TRUE(LoadSkinMarkup(reader, L"DlgMain.xml")) << reader.Error().message;
    EXPECT_EQ(reader.Root().Attribute(L"size"), L"1,2");
    EXPECT_FALSE(LoadSkinMarkup(reader, L"Other.xml"));
    EXPECT_EQ(reader.Error().message, E::kCouldNotFindZipedFile);
}

TEST_F(SkinResourcesTest, ABufferThatIsNoZipFailsEveryRead) {
    const std::vector<std::uint8_t> garbage(64, 0x50);
    SkinResources::Get().SetResourceZipBuffer(garbage, nullptr);
    MarkupReader reader;
    EXPECT_FALSE(LoadSkinMarkup(reader, L"DlgMain.xml"));
    EXPECT_EQ(reader.Error().message, E::kErrorOpeningZipFile);
}

TEST_F(SkinResourcesTest, FolderSourceWithoutZip) {
    SkinResources::Get().SetResourceFolder(L"C:\\no\\such\\folder");
    // The folder is kept with a trailing backslash added.
    EXPECT_EQ(SkinResources::Get().ResourceFolder(), L"C:\\no\\such\\folder\\");
    MarkupReader reader;
    EXPECT_FALSE(LoadSkinMarkup(reader, L"DlgMain.xml"));
    EXPECT_EQ(reader.Error().message, E::kErrorOpeningFile);
}

// Pixels are stored premultiplied: 0x80FFFFFF becomes 0x80808080, each channel scaled by
// 0x80/0xFF. With the mask colour given, the matching pixel's alpha becomes 0.
TEST(DecodedImageTest, DecodesPremultipliedWithMask) {
    const auto bmp = testing::MakeBmp(2, 1, [](int x, int) { return x == 0 ? 0xFFFF00FFu : 0x80FFFFFFu; });
    const auto plain = DecodeImage(bmp, 0);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->At(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(plain->At(1, 0), 0x80808080u);
    EXPECT_TRUE(plain->hasAlpha);
    const auto masked = DecodeImage(bmp, 0xFFFF00FF);
    EXPECT_EQ(masked->At(0, 0) >> 24, 0u) << "the mask colour becomes transparent";
}

// MakeBmpHeader gives a header with no pixel data; the 8000×8000 case is refused for its total of
// 64 million pixels. The cut 64×64 image may decode only with its full pixel count.
TEST(DecodedImageTest, RefusesGarbageAndHugeClaims) {
    EXPECT_FALSE(DecodeImage(std::vector<std::uint8_t>(200, 0x42), 0).has_value());
    EXPECT_FALSE(DecodeImage(testing::MakeBmpHeader(100000, 100000), 0).has_value());
    EXPECT_FALSE(DecodeImage(testing::MakeBmpHeader(8000, 8000), 0).has_value()) << "too many pixels overall";
    auto cut = testing::SolidBmp(64, 64, 0xFF000000);
    cut.resize(cut.size() / 2);
    // Whether stb fills the missing rows or refuses, it must not read past the end of the data.
    const auto partial = DecodeImage(cut, 0);
    if (partial) {
        EXPECT_EQ(partial->pixels.size(), 64u * 64u);
    }
}

}  // namespace
}  // namespace SkinUI
