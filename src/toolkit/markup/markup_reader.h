#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

// The failure texts of loading and reading markup, recorded for diagnosis.
namespace MarkupErrorText {
inline constexpr std::wstring_view kErrorOpeningFile = L"Error opening file";
inline constexpr std::wstring_view kFileIsEmpty = L"File is empty";
inline constexpr std::wstring_view kFileTooLarge = L"File too large";
inline constexpr std::wstring_view kCouldNotReadFile = L"Could not read file";
inline constexpr std::wstring_view kErrorOpeningZipFile = L"Error opening zip file";
inline constexpr std::wstring_view kCouldNotFindZipedFile = L"Could not find ziped file";
inline constexpr std::wstring_view kCouldNotUnzipFile = L"Could not unzip file";
inline constexpr std::wstring_view kExpectedStartTag = L"Expected start tag";
inline constexpr std::wstring_view kErrorParsingElementName = L"Error parsing element name";
inline constexpr std::wstring_view kExpectedStartTagClosing = L"Expected start-tag closing";
inline constexpr std::wstring_view kExpectedEndTagStart = L"Expected end-tag start";
inline constexpr std::wstring_view kUnmatchedClosingTag = L"Unmatched closing tag";
inline constexpr std::wstring_view kErrorWhileParsingAttributes = L"Error while parsing attributes";
inline constexpr std::wstring_view kExpectedAttributeValue = L"Expected attribute value";
inline constexpr std::wstring_view kErrorWhileParsingAttributeString = L"Error while parsing attribute string";
inline constexpr std::wstring_view kNestedTooDeeply = L"Elements nested too deeply";
}  // namespace MarkupErrorText

// Layout files and entries larger than this are refused before they are read.
inline constexpr std::uint64_t kMaxMarkupBytes = 4 * 1024 * 1024;

// The failure text for a file, archive entry or resource of `size` bytes read with a `limit`, or
// nothing when it may be read.
inline std::optional<std::wstring_view> SizeProblem(std::uint64_t size, std::uint64_t limit) {
    if (size == 0) return MarkupErrorText::kFileIsEmpty;
    if (size > limit) return MarkupErrorText::kFileTooLarge;
    return std::nullopt;
}

// The same for a layout file.
inline std::optional<std::wstring_view> MarkupSizeProblem(std::uint64_t size) { return SizeProblem(size, kMaxMarkupBytes); }

// Why a load failed: the message and the text where reading stopped (both kept short).
struct MarkupError {
    std::wstring message;
    std::wstring context;
};

class MarkupReader;

// A view of one element of a loaded document. Cheap to copy; valid while its reader lives and is
// not reloaded. A default node (or one past the last sibling) is invalid.
class MarkupNode {
public:
    MarkupNode() = default;

    bool IsValid() const { return reader_ != nullptr && index_ != 0; }
    const std::wstring& Name() const;
    const std::wstring& Text() const;
    MarkupNode Parent() const;
    MarkupNode FirstChild() const;
    MarkupNode NextSibling() const;
    bool HasChildren() const { return FirstChild().IsValid(); }

    // Attributes in document order; only the first kMaxIndexedAttributes are reachable.
    std::size_t AttributeCount() const;
    const std::wstring& AttributeName(std::size_t index) const;
    const std::wstring& AttributeValue(std::size_t index) const;
    std::optional<std::wstring> Attribute(std::wstring_view name) const;

private:
    friend class MarkupReader;
    MarkupNode(const MarkupReader* reader, std::size_t index) : reader_(reader), index_(index) {}
    const MarkupReader* reader_ = nullptr;
    std::size_t index_ = 0;
};

// The toolkit's own reader of its small XML subset: elements, double-quoted attributes, text
// content, the five named entities, comments and processing instructions skipped. Elements are
// kept in one flat table; entry 0 stands for the document and the first element is entry 1.
// A document may stop inside its first element or one of its direct children (their closing
// tags are implied); stopping deeper is an error.
class MarkupReader {
public:
    static constexpr std::size_t kMaxIndexedAttributes = 64;
    // Far deeper than any layout; bounds the recursion of everything that walks a control tree.
    static constexpr std::size_t kMaxNestingDepth = 100;
    static constexpr std::size_t kMaxErrorMessage = 99;
    static constexpr std::size_t kMaxErrorContext = 49;

    // Parses the whole text; false (with Error() telling why, and no elements kept) on the first fault.
    bool Load(std::wstring_view text);

    // Records a failure that happened before parsing (reading the file or the archive entry).
    void RecordLoadFailure(std::wstring_view message);

    bool IsLoaded() const { return elements_.size() > 1; }
    MarkupNode Root() const { return IsLoaded() ? MarkupNode(this, 1) : MarkupNode(); }
    const MarkupError& Error() const { return error_; }

private:
    friend class MarkupNode;
    struct Attribute {
        std::wstring name;
        std::wstring value;
    };
    struct Element {
        std::wstring name;
        std::wstring text;
        std::size_t parent = 0;
        std::size_t firstChild = 0;
        std::size_t nextSibling = 0;
        std::vector<Attribute> attributes;
    };

    class Parser;
    std::vector<Element> elements_;
    MarkupError error_;
};

}  // namespace SkinUI
