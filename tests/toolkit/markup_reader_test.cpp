/*
 * Tests which texts the markup reader loads, which error message each failure carries, and the
 * tree it builds from a successful load. Grammar cases come from a table, so each rule has its own
 * named case. Further tests cover entities, comment ends, the attribute and nesting limits,
 * bounded error records and the size check made before reading. Bytes are decoded from UTF-8 or
 * UTF-16 before they reach the reader. A resource index is filled from a loaded reader and then
 * looked up by id.
 */
#include "toolkit/markup/markup_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/markup/text_decoding.h"
#include "toolkit/resources/resource_index.h"

namespace SkinUI {
namespace {

namespace E = MarkupErrorText;

// name becomes the test's name, and error is the message expected from the failed load.
struct ParseCase {
    const wchar_t* name;
    const wchar_t* text;
    std::wstring_view error;  // empty: the document loads
};

class MarkupParseTest : public ::testing::TestWithParam<ParseCase> {};

// A failed load is also expected to leave no root element.
TEST_P(MarkupParseTest, LoadsOrFailsWithItsText) {
    MarkupReader reader;
    const bool loaded = reader.Load(GetParam().text);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(loaded) << reader.Error().message;
        EXPECT_TRUE(reader.Root().IsValid());
    } else {
        EXPECT_FALSE(loaded);
        EXPECT_EQ(reader.Error().message, GetParam().error);
        EXPECT_FALSE(reader.Root().IsValid()) << "a failed load keeps no elements";
    }
}

// A cut is accepted only while it falls inside the first element or its direct children, so
// '<a><b>text' loads but the same cut one level deeper fails. Single-quoted values are refused
// here, and a closing tag must match the full name, so </ab> does not close <abc>.
INSTANTIATE_TEST_SUITE_P(
    Grammar, MarkupParseTest,
    ::testing::Values(
        ParseCase{L"EmptyElement", L"<Window/>", {}},
        ParseCase{L"DeclarationAndComment", L"<?xml version=\"1.0\"?><!-- c --><Window></Window>", {}},
        ParseCase{L"BlanksInClosingTag", L"<a><b></ b ></a >", {}},
        ParseCase{L"EndsInsideFirstElement", L"<a><b/>", {}},
        ParseCase{L"EndsInsideDirectChild", L"<a><b>text", {}},
        ParseCase{L"EndsInsideGrandchildText", L"<a><b><c>text", E::kExpectedEndTagStart},
        ParseCase{L"EndsAmongGrandchildren", L"<a><b><c/>", E::kExpectedStartTag},
        ParseCase{L"TextBeforeFirstElement", L"hello<a/>", E::kExpectedStartTag},
        ParseCase{L"NoElementAtAll", L"  <!-- only a comment -->  ", E::kExpectedStartTag},
        ParseCase{L"TextAfterChildren", L"<a><b/>tail</a>", E::kExpectedStartTag},
        ParseCase{L"NameMissingAtEnd", L"<", E::kErrorParsingElementName},
        ParseCase{L"NameMissing", L"< />", E::kErrorParsingElementName},
        ParseCase{L"StartTagNotClosed", L"<a x=\"1\"", E::kExpectedStartTagClosing},
        ParseCase{L"SlashWithoutBracket", L"<a/ >", E::kExpectedStartTagClosing},
        ParseCase{L"AttributeWithoutEquals", L"<a x/>", E::kErrorWhileParsingAttributes},
        ParseCase{L"AttributeNameOddCharacter", L"<a -x=\"1\"/>", E::kErrorWhileParsingAttributes},
        ParseCase{L"SingleQuotedValue", L"<a x='1'/>", E::kExpectedAttributeValue},
        ParseCase{L"UnclosedValue", L"<a x=\"1/>", E::kErrorWhileParsingAttributeString},
        ParseCase{L"OtherClosingName", L"<a><b></c></a>", E::kUnmatchedClosingTag},
        ParseCase{L"ClosingNamePrefix", L"<abc></ab>", E::kUnmatchedClosingTag},
        ParseCase{L"ClosingTagNotClosed", L"<a></a", E::kUnmatchedClosingTag},
        ParseCase{L"StrayClosingTag", L"<a/></b>", E::kUnmatchedClosingTag}),
    [](const auto& info) { return std::string(info.param.name, info.param.name + wcslen(info.param.name)); });

// Attributes keep their written order and can be read by index. The five standard entities are
// decoded in text, while &copy; is left as written.
TEST(MarkupReaderTest, BuildsTheTreeInDocumentOrder) {
    MarkupReader reader;
    ASSERT_TRUE(reader.Load(L"<Window size=\"600,400\" caption=\"0,0,0,-1\">\n"
                            L"  <Font id=\"0\"/>\n  <Label name=\"x\">A&amp;B &lt;&gt;&quot;&apos; A&copy;B</Label>\n"
                            L"</Window>"));
    const MarkupNode root = reader.Root();
    EXPECT_EQ(root.Name(), L"Window");
    ASSERT_EQ(root.AttributeCount(), 2u);
    EXPECT_EQ(root.AttributeName(1), L"caption");
    EXPECT_EQ(root.AttributeValue(1), L"0,0,0,-1");
    const MarkupNode font = root.FirstChild();
    EXPECT_EQ(font.Name(), L"Font");
    const MarkupNode label = font.NextSibling();
    EXPECT_EQ(label.Attribute(L"name"), L"x");
    EXPECT_EQ(label.Text(), L"A&B <>\"' A&copy;B");
    EXPECT_FALSE(label.NextSibling().IsValid());
    EXPECT_EQ(label.Parent().Name(), L"Window");
}

// Every prefix of a real layout either loads or fails with one of the reader's own texts.
TEST(MarkupReaderTest, EveryTruncationLoadsOrFailsCleanly) {
    const std::wstring layout =
        L"<?xml version=\"1.0\"?>\n<Window size=\"600,400\">\n  <!-- fonts -->\n"
        L"  <Font id=\"0\" name=\"x\"/>\n  <VerticalLayout>\n    <Label text=\"a&amp;b\">t</Label>\n"
        L"    <HorizontalLayout><Button name=\"b\"/></HorizontalLayout>\n  </VerticalLayout>\n</Window>\n";
    // Every message a parse failure may carry; a prefix that fails with any other text fails the
    // test.
    const std::vector<std::wstring_view> known = {
        E::kExpectedStartTag,        E::kErrorParsingElementName,     E::kExpectedStartTagClosing,
        E::kExpectedEndTagStart,     E::kUnmatchedClosingTag,         E::kErrorWhileParsingAttributes,
        E::kExpectedAttributeValue,  E::kErrorWhileParsingAttributeString};
    MarkupReader whole;
    ASSERT_TRUE(whole.Load(layout)) << "the whole layout loads";
    int loaded = 0;
    // Lengths run from 0 to one short of the whole, so each prefix is an unfinished document.
    for (std::size_t length = 0; length < layout.size(); ++length) {
        MarkupReader reader;
        if (reader.Load(std::wstring_view(layout).substr(0, length))) {
            ++loaded;
            continue;
        }
        EXPECT_NE(std::find(known.begin(), known.end(), reader.Error().message), known.end())
            << "prefix " << length << ": " << std::string(reader.Error().message.begin(), reader.Error().message.end());
    }
    EXPECT_GT(loaded, 0) << "cuts inside the first element and its direct children are accepted";
}

TEST(MarkupReaderTest, CommentEndsAtFirstHyphenBeforeBracket) {
    MarkupReader reader;
    // "- >" is not the end; "x->" is, although "-->" never appears.
    ASSERT_TRUE(reader.Load(L"<a><!-- one - > two x-><b/></a>"));
    // The comment ended at 'x->', so <b/> is the first child.
    EXPECT_EQ(reader.Root().FirstChild().Name(), L"b");
}

// 70 attributes are written and the load still succeeds. Only the first 64 are counted and
// addressable. Index 64 reads empty, and a name past the limit is absent.
TEST(MarkupReaderTest, ExposesOnlyTheFirst64Attributes) {
    std::wstring text = L"<a";
    for (int i = 0; i < 70; ++i) text += L" k" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    text += L"/>";
    MarkupReader reader;
    ASSERT_TRUE(reader.Load(text));
    const MarkupNode root = reader.Root();
    EXPECT_EQ(root.AttributeCount(), 64u);
    EXPECT_EQ(root.AttributeValue(63), L"63");
    EXPECT_EQ(root.AttributeValue(64), L"");
    EXPECT_FALSE(root.Attribute(L"k65").has_value());
}

// Five thousand unclosed levels are expected to fail with the depth message, not with any of the
// end-of-text errors.
TEST(MarkupReaderTest, RefusesDeepNestingWithClearError) {
    std::wstring text;
    for (int i = 0; i < 5000; ++i) text += L"<a>";
    MarkupReader reader;
    EXPECT_FALSE(reader.Load(text));
    EXPECT_EQ(reader.Error().message, E::kNestedTooDeeply);
}

// A 500-character single-quoted value fails, and the context copied into the error is held to
// kMaxErrorContext. A 300-character message given to RecordLoadFailure is cut to exactly
// kMaxErrorMessage.
TEST(MarkupReaderTest, ErrorRecordIsBounded) {
    MarkupReader reader;
    EXPECT_FALSE(reader.Load(L"<a x='" + std::wstring(500, L'v') + L"'/>"));
    EXPECT_LE(reader.Error().context.size(), MarkupReader::kMaxErrorContext);
    reader.RecordLoadFailure(std::wstring(300, L'm'));
    EXPECT_EQ(reader.Error().message.size(), MarkupReader::kMaxErrorMessage);
}

// Size is checked before reading: zero bytes has its own error, 1 through kMaxMarkupBytes pass,
// and one byte more is too large.
TEST(MarkupReaderTest, EverySizeRefusedBeforeReading) {
    EXPECT_EQ(MarkupSizeProblem(0), E::kFileIsEmpty);
    EXPECT_EQ(MarkupSizeProblem(1), std::nullopt);
    EXPECT_EQ(MarkupSizeProblem(kMaxMarkupBytes), std::nullopt);
    EXPECT_EQ(MarkupSizeProblem(kMaxMarkupBytes + 1), E::kFileTooLarge);
}

// Copies a narrow literal byte for byte, including bytes outside ASCII.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The three-byte mark is removed before parsing, and the attribute's two multi-byte sequences
// decode to two wide characters.
TEST(TextDecodingTest, Utf8ByteOrderMarkIsDropped) {
    MarkupReader reader;
    ASSERT_TRUE(reader.Load(DecodeUtf8(Bytes("\xEF\xBB\xBF<Window text=\"\xE5\xAE\x89\xE8\xA3\x85\"/>"))));
    EXPECT_EQ(reader.Root().Attribute(L"text"), L"\u5B89\u88C5");
}

// Each damaged or overlong sequence becomes one U+FFFD, and decoding goes on with the next byte.
TEST(TextDecodingTest, Utf8DamageBecomesReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8(Bytes("a\xC3")), L"a\uFFFD");          // cut inside a sequence
    EXPECT_EQ(DecodeUtf8(Bytes("\xC0\xAF" "b")), L"\uFFFD" L"b");  // overlong form
    EXPECT_EQ(DecodeUtf8(Bytes("\xFF" "c")), L"\uFFFD" L"c");
}

// UTF-16 is recognised only by a leading mark, in either byte order. Without a mark, or with an
// odd byte count after it, the result is nullopt.
TEST(TextDecodingTest, Utf16NeedsItsMark) {
    EXPECT_EQ(TryDecodeUtf16(Bytes(std::string("\xFF\xFE<\0a\0", 6))), L"<a");
    EXPECT_EQ(TryDecodeUtf16(Bytes(std::string("\xFE\xFF\0<\0a", 6))), L"<a");
    EXPECT_EQ(TryDecodeUtf16(Bytes(std::string("<\0a\0", 4))), std::nullopt);
    EXPECT_EQ(TryDecodeUtf16(Bytes(std::string("\xFF\xFE<", 3))), std::nullopt);
}

// Element names are matched at any depth and without regard to case, and for a repeated id the
// first path is kept. Elements with no path or with children add no entry, and image ids and
// layout ids are kept apart.
TEST(ResourceIndexTest, FirstPathWinsAtAnyDepthAndCase) {
    MarkupReader reader;
    ASSERT_TRUE(reader.Load(L"<Res><Group><image id=\"bg\" path=\"skin/bg.png\"/>"
                            L"<Xml id=\"main\" path=\"DlgMain.xml\"/><XML id=\"main\" path=\"Other.xml\"/></Group>"
                            L"<Image id=\"bg\" path=\"late.png\"/><Xml id=\"noPath\"/>"
                            L"<Xml id=\"parent\" path=\"p.xml\"><Other/></Xml></Res>"));
    ResourceIndex index;
    index.AddFrom(reader);
    EXPECT_EQ(index.FindImagePath(L"bg"), L"skin/bg.png");
    EXPECT_EQ(index.FindLayoutPath(L"main"), L"DlgMain.xml");
    EXPECT_EQ(index.FindLayoutPath(L"noPath"), std::nullopt);
    EXPECT_EQ(index.FindLayoutPath(L"parent"), std::nullopt) << "an element with children is only descended into";
    EXPECT_EQ(index.FindImagePath(L"main"), std::nullopt);
}

}  // namespace
}  // namespace SkinUI
