/*
 * Parses markup text in one recursive pass into a flat table of elements linked by index, and
 * gives read access through MarkupNode views. Load hands the reader's own table and error record
 * to a Parser, which appends each element as it meets it. ParseLevel reads the children of one
 * element, and ParseElement reads one element's attributes, text and closing tag, recursing back
 * into ParseLevel. Index 0 stands for the document, so a parent, child or sibling link of 0 means
 * none, and MarkupNode treats it as invalid. On any failure the table is emptied and only the
 * error is kept.
 */
#include "toolkit/markup/markup_reader.h"

#include <cwctype>

namespace SkinUI {
namespace {

// Returned by reference for invalid nodes and missing attributes, so it must outlive every call.
const std::wstring kEmpty;

// Every control character counts as blank, not just space, tab and line breaks.
bool IsBlank(wchar_t c) { return c <= L' '; }

bool IsNameChar(wchar_t c) {
    // Setting bit 0x20 folds ASCII upper case to lower for the letter test. '-' and '.' are not
    // name characters. Outside ASCII, the C library's iswalnum decides.
    if (c < 0x80) return c == L'_' || c == L':' || (c >= L'0' && c <= L'9') || ((c | 0x20) >= L'a' && (c | 0x20) <= L'z');
    return std::iswalnum(static_cast<std::wint_t>(c)) != 0;
}

struct Entity {
    std::wstring_view written;
    wchar_t meaning;
};
constexpr Entity kEntities[] = {
    {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''},
};

// Copies the text replacing the named entities; any other "&" stays as written.
std::wstring DecodeEntities(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == L'&') {
            for (const Entity& entity : kEntities) {
                // substr stops at the end of the text, so an entity cut off by the end does not
                // match and its characters are copied as written.
                if (text.substr(i, entity.written.size()) == entity.written) {
                    out.push_back(entity.meaning);
                    i += entity.written.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

}  // namespace

// One pass over the text; each level of elements is one call of ParseLevel.
class MarkupReader::Parser {
public:
    Parser(std::wstring_view text, std::vector<Element>& elements, MarkupError& error)
        : text_(text), elements_(elements), error_(error) {}

    bool ParseDocument() {
        // Entry 0 is the document's placeholder. Assigning it also throws away any table loaded
        // before.
        elements_.assign(1, Element{});
        const Outcome outcome = ParseLevel(0, 0);
        // A "</" at the top level has no open element to close.
        if (outcome == Outcome::ClosingTag) return Fail(MarkupErrorText::kUnmatchedClosingTag);
        if (outcome == Outcome::Failed) return false;
        // A text of blanks and comments only holds no document.
        if (elements_.size() < 2) return Fail(MarkupErrorText::kExpectedStartTag);
        return true;
    }

private:
    enum class Outcome { Failed, EndOfText, ClosingTag };

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Past the end Peek gives L'\0'. That matches no character a caller looks for, so callers stop
    // or fail instead of reading out of range.
    wchar_t Peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : L'\0';
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
    }
    std::wstring_view ReadName() {
        const std::size_t start = pos_;
        while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // The end of the text is acceptable inside the first element and inside its direct children.
    static bool MayEndInside(std::size_t element) { return element <= 1; }

    // Keeps at most 99 characters of message and 49 of text from where reading stopped. Returns
    // false so callers can write return Fail(...).
    bool Fail(std::wstring_view message) {
        error_.message.assign(message.substr(0, kMaxErrorMessage));
        error_.context.assign(text_.substr(std::min(pos_, text_.size()), kMaxErrorContext));
        return false;
    }
    Outcome Failed(std::wstring_view message) {
        Fail(message);
        return Outcome::Failed;
    }

    // Without the terminator, reading jumps to the end of the text, so an unterminated comment or
    // instruction swallows the rest.
    void SkipPast(std::wstring_view terminator) {
        const std::size_t found = text_.find(terminator, pos_);
        pos_ = found == std::wstring_view::npos ? text_.size() : found + terminator.size();
    }

    // A previousSibling of 0 means the parent has no child yet, which works because index 0 is
    // never a child. The caller's variable then moves to the new element, so the next sibling
    // links after it.
    std::size_t AppendElement(std::size_t parent, std::size_t& previousSibling) {
        const std::size_t index = elements_.size();
        elements_.push_back(Element{});
        elements_[index].parent = parent;
        if (previousSibling == 0) {
            elements_[parent].firstChild = index;
        } else {
            elements_[previousSibling].nextSibling = index;
        }
        previousSibling = index;
        return index;
    }

    // Reads the children of `parent` until the end of the text or a closing tag ("</" is left
    // for the caller to check).
    Outcome ParseLevel(std::size_t parent, std::size_t depth) {
        // Depth is counted from 0 at the document, so the mutual recursion of ParseLevel and
        // ParseElement stops after kMaxNestingDepth levels.
        if (depth > kMaxNestingDepth) return Failed(MarkupErrorText::kNestedTooDeeply);
        std::size_t previousSibling = 0;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) {
                return MayEndInside(parent) ? Outcome::EndOfText
                                            : Failed(MarkupErrorText::kExpectedStartTag);
            }
            // Non-blank text where a tag should be fails. This includes text after a child
            // element, since an element's text is read only before its first child.
            if (Peek() != L'<') return Failed(MarkupErrorText::kExpectedStartTag);
            // The "</" is left unread so that ParseElement can match the name against its own
            // element.
            if (Peek(1) == L'/') return Outcome::ClosingTag;
            ++pos_;
            SkipBlanks();
            // "<!" is skipped up to and including the first "->", and "<?" up to "?>".
            if (Peek() == L'!') {
                SkipPast(L"->");
                continue;
            }
            if (Peek() == L'?') {
                SkipPast(L"?>");
                continue;
            }
            const std::size_t element = AppendElement(parent, previousSibling);
            const Outcome outcome = ParseElement(element, depth);
            // ClosingTag means the element ended properly, so the loop goes on to its next
            // sibling. EndOfText and Failed end every level above.
            if (outcome != Outcome::ClosingTag) return outcome;
        }
    }

    // Reads one element after its "<"; ClosingTag here means the element ended properly.
    Outcome ParseElement(std::size_t element, std::size_t depth) {
        const std::wstring_view name = ReadName();
        if (name.empty()) return Failed(MarkupErrorText::kErrorParsingElementName);
        elements_[element].name.assign(name);
        // ParseAttributes has already recorded the error.
        if (!ParseAttributes(element)) return Outcome::Failed;

        // A self-closing "/>" element has no text or children.
        if (Peek() == L'/') {
            ++pos_;
            if (Peek() != L'>') return Failed(MarkupErrorText::kExpectedStartTagClosing);
            ++pos_;
            return Outcome::ClosingTag;
        }
        if (Peek() != L'>') return Failed(MarkupErrorText::kExpectedStartTagClosing);
        ++pos_;

        // The text runs up to the next '<', which may begin a child, a comment or the closing tag.
        const std::size_t textStart = pos_;
        while (!AtEnd() && text_[pos_] != L'<') ++pos_;
        elements_[element].text = DecodeEntities(text_.substr(textStart, pos_ - textStart));
        // The end of the text is accepted inside the first element (parent 0) and inside its
        // direct children (parent 1).
        const bool mayEnd = MayEndInside(elements_[element].parent);
        if (AtEnd()) {
            return mayEnd ? Outcome::EndOfText : Failed(MarkupErrorText::kExpectedEndTagStart);
        }
        if (Peek(1) != L'/') {
            const Outcome children = ParseLevel(element, depth + 1);
            if (children != Outcome::ClosingTag) return children;
        }
        // "</" followed by exactly this element's name.
        pos_ += 2;
        SkipBlanks();
        // The name must match exactly, including case, and blanks are allowed around it.
        if (ReadName() != elements_[element].name) return Failed(MarkupErrorText::kUnmatchedClosingTag);
        SkipBlanks();
        if (Peek() != L'>') return Failed(MarkupErrorText::kUnmatchedClosingTag);
        ++pos_;
        return Outcome::ClosingTag;
    }

    bool ParseAttributes(std::size_t element) {
        for (;;) {
            SkipBlanks();
            // At the end of the text this returns true, and ParseElement then fails on the missing
            // '>'.
            if (AtEnd() || Peek() == L'>' || Peek() == L'/') return true;
            const std::wstring_view name = ReadName();
            SkipBlanks();
            if (Peek() != L'=') return Fail(MarkupErrorText::kErrorWhileParsingAttributes);
            ++pos_;
            SkipBlanks();
            if (Peek() != L'"') return Fail(MarkupErrorText::kExpectedAttributeValue);
            ++pos_;
            // The value runs to the next double quote, so a quote inside must be written as
            // &quot;. The value may span lines or contain '>'.
            const std::size_t close = text_.find(L'"', pos_);
            if (close == std::wstring_view::npos) return Fail(MarkupErrorText::kErrorWhileParsingAttributeString);
            std::vector<Attribute>& attributes = elements_[element].attributes;
            // Attributes past kMaxIndexedAttributes are still checked for syntax but not stored.
            if (attributes.size() < kMaxIndexedAttributes) {
                attributes.push_back({std::wstring(name), DecodeEntities(text_.substr(pos_, close - pos_))});
            }
            pos_ = close + 1;
        }
    }

    std::wstring_view text_;
    std::size_t pos_ = 0;
    std::vector<Element>& elements_;
    MarkupError& error_;
};

// Clearing on failure keeps IsLoaded false, so Root gives an invalid node rather than a partial
// tree.
bool MarkupReader::Load(std::wstring_view text) {
    error_ = {};
    Parser parser(text, elements_, error_);
    if (!parser.ParseDocument()) {
        elements_.clear();
        return false;
    }
    return true;
}

// The context stays empty because no text was read.
void MarkupReader::RecordLoadFailure(std::wstring_view message) {
    elements_.clear();
    error_.message.assign(message.substr(0, kMaxErrorMessage));
    error_.context.clear();
}

const std::wstring& MarkupNode::Name() const { return IsValid() ? reader_->elements_[index_].name : kEmpty; }
const std::wstring& MarkupNode::Text() const { return IsValid() ? reader_->elements_[index_].text : kEmpty; }

// The first element's parent is 0, so its Parent is an invalid node, and the same holds for a
// child or sibling link of 0.
MarkupNode MarkupNode::Parent() const {
    return IsValid() ? MarkupNode(reader_, reader_->elements_[index_].parent) : MarkupNode();
}
MarkupNode MarkupNode::FirstChild() const {
    return IsValid() ? MarkupNode(reader_, reader_->elements_[index_].firstChild) : MarkupNode();
}
MarkupNode MarkupNode::NextSibling() const {
    return IsValid() ? MarkupNode(reader_, reader_->elements_[index_].nextSibling) : MarkupNode();
}

std::size_t MarkupNode::AttributeCount() const {
    return IsValid() ? reader_->elements_[index_].attributes.size() : 0;
}
// An invalid node has an AttributeCount of 0, so this test covers it too.
const std::wstring& MarkupNode::AttributeName(std::size_t index) const {
    return index < AttributeCount() ? reader_->elements_[index_].attributes[index].name : kEmpty;
}
const std::wstring& MarkupNode::AttributeValue(std::size_t index) const {
    return index < AttributeCount() ? reader_->elements_[index_].attributes[index].value : kEmpty;
}
// Names compare exactly, including case. The first match wins, and its value is copied.
std::optional<std::wstring> MarkupNode::Attribute(std::wstring_view name) const {
    for (std::size_t i = 0; i < AttributeCount(); ++i) {
        if (AttributeName(i) == name) return AttributeValue(i);
    }
    return std::nullopt;
}

}  // namespace SkinUI
