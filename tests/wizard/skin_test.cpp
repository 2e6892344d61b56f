// The skin setup.exe carries: deciphered as the program does it, every layout reads, names the
// controls the wizard's code looks up, and every image it draws is in the archive at every
// display scale the skin supports.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/program_skins.h"
#include "toolkit/archive/memory_zip.h"
#include "toolkit/attributes/attribute_values.h"
#include "toolkit/image/image_description.h"
#include "toolkit/markup/markup_reader.h"
#include "toolkit/markup/text_decoding.h"

namespace {

// The product's skin archive is deciphered once for the whole suite and opened as an in-memory zip
// that every test shares through two static pointers. Tests reach entries only through HasEntry,
// for presence, and Load, for parsing a layout into a MarkupReader. FindByName and CollectImages
// walk the parsed tree recursively. The suite setup must run before any test, and teardown frees
// the zip before the buffer it was opened over.
constexpr int kScales[] = {100, 125, 150, 200};
constexpr const wchar_t* kLayouts[] = {L"DlgMain.xml", L"Welcome.xml", L"Progress.xml", L"Complete.xml"};

// True only for names longer than five characters that end in "image": "bkimage" matches, while a
// bare "image" attribute is not counted.
bool IsImageAttribute(const std::wstring& name) {
    return name.size() > 5 && name.compare(name.size() - 5, 5, L"image") == 0;
}

class ProductSkin : public ::testing::Test {
protected:
    // The archive is copied into a heap vector that stays alive until TearDownTestSuite, and the
    // zip is released into a raw static. When opening fails, zip_ stays null, so HasEntry answers
    // false and Load fails with its own message.
    static void SetUpTestSuite() {
        const std::vector<unsigned char> plain = SetupSkinArchive();
        archive_ = new std::vector<std::uint8_t>(plain.begin(), plain.end());
        zip_ = SkinUI::MemoryZip::Open(*archive_, "").release();
    }
    // Freed in reverse order of creation: the zip first, then the buffer it was opened over.
    static void TearDownTestSuite() {
        delete zip_;
        delete archive_;
    }

    static bool HasEntry(const std::wstring& name) {
        // An entry counts as present only when ReadEntry yields the byte-vector alternative. The
        // cap is four times the markup cap, so image files larger than a layout are still found.
        return zip_ && std::holds_alternative<std::vector<std::uint8_t>>(zip_->ReadEntry(name, SkinUI::kMaxMarkupBytes * 4));
    }
    // Reads and parses a layout; fails the test with the reader's message when it does not.
    static void Load(const std::wstring& name, SkinUI::MarkupReader& reader) {
        ASSERT_NE(zip_, nullptr) << "setup.exe carries no readable skin archive";
        // Layouts are read under the markup cap itself, so an oversized layout fails here as
        // missing.
        const SkinUI::EntryBytes bytes = zip_->ReadEntry(name, SkinUI::kMaxMarkupBytes);
        const auto* data = std::get_if<std::vector<std::uint8_t>>(&bytes);
        ASSERT_NE(data, nullptr) << "missing from the skin: " << testing::PrintToString(name);
        ASSERT_TRUE(reader.Load(SkinUI::DecodeUtf8(*data)))
            << testing::PrintToString(name) << ": " << testing::PrintToString(reader.Error().message);
    }
    // Depth-first in document order. Each child is compared before its subtree is searched, so the
    // first match wins. The starting node itself is never compared, and an invalid node means no
    // match.
    static SkinUI::MarkupNode FindByName(const SkinUI::MarkupNode& node, const std::wstring& name) {
        for (SkinUI::MarkupNode child = node.FirstChild(); child.IsValid(); child = child.NextSibling()) {
            if (child.Attribute(L"name") == name) return child;
            if (const SkinUI::MarkupNode found = FindByName(child, name); found.IsValid()) return found;
        }
        return {};
    }
    // Every image a layout names: in image attributes of its elements and inside the attribute
    // lists of its "Default" and "Style" declarations.
    static void CollectImages(const SkinUI::MarkupNode& node, std::set<std::wstring>& images) {
        for (std::size_t i = 0; i < node.AttributeCount(); ++i) {
            const std::wstring& name = node.AttributeName(i);
            const std::wstring& value = node.AttributeValue(i);
            if (IsImageAttribute(name)) images.insert(SkinUI::ParseImageDescription(value).name);
            // A "value" attribute, as in Default and Style declarations, holds a nested attribute
            // list whose image entries count as well.
            if (name == L"value") {
                for (const auto& [listName, listValue] : SkinUI::ParseAttributeList(value)) {
                    if (IsImageAttribute(listName)) images.insert(SkinUI::ParseImageDescription(listValue).name);
                }
            }
        }
        for (SkinUI::MarkupNode child = node.FirstChild(); child.IsValid(); child = child.NextSibling()) CollectImages(child, images);
    }

    static std::vector<std::uint8_t>* archive_;
    static SkinUI::MemoryZip* zip_;
};

std::vector<std::uint8_t>* ProductSkin::archive_ = nullptr;
SkinUI::MemoryZip* ProductSkin::zip_ = nullptr;

TEST_F(ProductSkin, TheIndexMapsEveryLayoutToAFileOfTheArchive) {
    SkinUI::MarkupReader index;
    Load(L"res.xml", index);
    std::set<std::wstring> mapped;
    for (SkinUI::MarkupNode node = index.Root().FirstChild(); node.IsValid(); node = node.NextSibling()) {
        // Only Xml elements map layouts; other elements of the index are skipped.
        if (node.Name() != L"Xml") continue;
        const auto path = node.Attribute(L"path");
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(HasEntry(*path)) << testing::PrintToString(*path);
        // An Xml element without an id is recorded as an empty name and therefore satisfies no
        // layout.
        mapped.insert(node.Attribute(L"id").value_or(L""));
    }
    // mapped is a set, so a count of 1 just means the layout is mapped at least once.
    for (const wchar_t* layout : kLayouts) EXPECT_EQ(mapped.count(layout), 1u) << testing::PrintToString(std::wstring(layout));
}

TEST_F(ProductSkin, EveryImageALayoutNamesIsThereAtEveryScale) {
    for (const wchar_t* layout : kLayouts) {
        SkinUI::MarkupReader reader;
        Load(layout, reader);
        std::set<std::wstring> images;
        CollectImages(reader.Root(), images);
        // An empty set means the image collection found nothing, which for these layouts is
        // treated as a failure.
        EXPECT_FALSE(images.empty()) << testing::PrintToString(std::wstring(layout));
        for (const std::wstring& image : images) {
            for (const int scale : kScales) {
                // Each image is looked up once per scale, so three images in a layout make twelve
                // lookups.
                const std::wstring file = SkinUI::ScaledImageName(image, scale);
                EXPECT_TRUE(HasEntry(file)) << testing::PrintToString(std::wstring(layout)) << " names "
                                            << testing::PrintToString(file);
            }
        }
    }
}

// A null element means only the name's presence is checked, not its element class.
struct NamedControl {
    const wchar_t* layout;
    const wchar_t* name;
    const wchar_t* element;
};

// What the wizard's code finds by name, and the class it takes each one for.
constexpr NamedControl kRequiredControls[] = {
    {L"DlgMain.xml", L"stepTabLayout", L"TabLayout"},
    {L"DlgMain.xml", L"layoutWelcomeBg", nullptr},
    {L"DlgMain.xml", L"layoutProgressBg", nullptr},
    {L"DlgMain.xml", L"layoutCompleteBg", nullptr},
    {L"DlgMain.xml", L"btnMin", L"Button"},
    {L"DlgMain.xml", L"btnClose", L"Button"},
    {L"Welcome.xml", L"layoutWelcomeBottom", nullptr},
    {L"Welcome.xml", L"checkboxProtocol", L"CheckBox"},
    {L"Welcome.xml", L"btnStepInstall", L"Button"},
    {L"Welcome.xml", L"edtInstallpath", L"Edit"},
    {L"Welcome.xml", L"checkCreateStartmenu", L"CheckBox"},
    {L"Welcome.xml", L"checkCreateDesktop", L"CheckBox"},
    {L"Welcome.xml", L"btnProtocol", L"Button"},
    {L"Welcome.xml", L"btnPivate", L"Button"},
    {L"Welcome.xml", L"btnCustom", L"Option"},
    {L"Welcome.xml", L"btnBrowserPath", L"Button"},
    {L"Progress.xml", L"labInstallingText", L"Label"},
    {L"Progress.xml", L"labInstallingPosText", L"Label"},
    {L"Progress.xml", L"progInstaingPos", L"Progress"},
    {L"Progress.xml", L"labInstallingHint", L"Label"},
    {L"Complete.xml", L"btnInstallComplete", L"Button"},
};

TEST_F(ProductSkin, NamesEveryControlTheWizardLooksUp) {
    for (const NamedControl& control : kRequiredControls) {
        SkinUI::MarkupReader reader;
        Load(control.layout, reader);
        // The first element with that name anywhere in the layout is taken, however deep it sits.
        const SkinUI::MarkupNode found = FindByName(reader.Root(), control.name);
        ASSERT_TRUE(found.IsValid()) << testing::PrintToString(std::wstring(control.name));
        if (control.element) {
            EXPECT_EQ(found.Name(), control.element) << testing::PrintToString(std::wstring(control.name));
        }
    }
}

// The window is 600 x 400 with the options area shown and opens 90 pixels shorter; the tab
// layout holds the three pages in their order.
TEST_F(ProductSkin, TheWindowHasItsSizeAndThePagesTheirOrder) {
    SkinUI::MarkupReader main;
    Load(L"DlgMain.xml", main);
    EXPECT_EQ(main.Root().Attribute(L"size"), L"600,400");
    std::vector<std::wstring> pages;
    // Only direct children of the tab layout count as pages, so a page nested in another element
    // is not listed.
    for (SkinUI::MarkupNode page = FindByName(main.Root(), L"stepTabLayout").FirstChild(); page.IsValid(); page = page.NextSibling()) {
        pages.push_back(page.Name());
    }
    EXPECT_EQ(pages, (std::vector<std::wstring>{L"WelcomeWidget", L"ProgressWidget", L"CompleteWidget"}));

    SkinUI::MarkupReader welcome;
    Load(L"Welcome.xml", welcome);
    // The bottom area's height of 90 is the amount the window opens shorter than its 600 x 400
    // size.
    EXPECT_EQ(FindByName(welcome.Root(), L"layoutWelcomeBottom").Attribute(L"height"), L"90");
}

}  // namespace
