/*
 * Turns markup attribute strings into numbers, rectangles, sizes, fractions, colours and
 * name/value lists. Every integer reader goes through ReadDecimal, which stops as soon as the
 * magnitude passes kMaxAttributeNumber, so no value can overflow. The multi-number readers step
 * over exactly one separator character after each number, and numbers missing at the end read as
 * 0. A refusal is nullopt, and the Assign setters turn a refusal into leaving the field untouched.
 */
#include "toolkit/attributes/attribute_values.h"

#include <cmath>
#include <cwchar>

namespace SkinUI {
namespace {

// Only A–Z are lowered; every other character compares as it is.
wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

// Space and the control characters tab through carriage return (0x09–0x0D).
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Reads one number at `pos` like the C library's decimal reader: blanks, a sign, digits.
// Leaves `pos` after the digits; nullopt when the magnitude is too large.
std::optional<int> ReadDecimal(std::wstring_view text, std::size_t& pos) {
    std::size_t i = pos;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    const std::size_t digitsStart = i;
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        magnitude = magnitude * 10 + (text[i] - L'0');
        // The check after every digit keeps the magnitude at most 10,000,009, far inside 64 bits.
        // "-1000000" is accepted and "1000001" is refused.
        if (magnitude > kMaxAttributeNumber) return std::nullopt;
        ++i;
    }
    if (i == digitsStart) return 0;  // no number here: reads as 0 and consumes nothing
    pos = i;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Reads `count` numbers, skipping one separator character after each.
template <std::size_t count>
std::optional<std::array<int, count>> ReadNumbers(std::wstring_view text) {
    std::array<int, count> numbers{};
    std::size_t pos = 0;
    for (int& number : numbers) {
        const std::optional<int> value = ReadDecimal(text, pos);
        if (!value) return std::nullopt;
        number = *value;
        // Exactly one character is skipped, whatever it is. An empty field then reads as 0:
        // "10,,20,30" gives 10, 0, 20, 30.
        if (pos < text.size()) ++pos;
    }
    return numbers;
}

}  // namespace

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// Only the leading number counts and trailing text is ignored: "12px" gives 12.
std::optional<int> TryParseInt(std::wstring_view text) {
    std::size_t pos = 0;
    return ReadDecimal(text, pos);
}

std::optional<Rect> TryParseQuad(std::wstring_view text) {
    const auto numbers = ReadNumbers<4>(text);
    if (!numbers) return std::nullopt;
    return Rect{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

std::optional<Size> TryParseSize(std::wstring_view text) {
    const auto numbers = ReadNumbers<2>(text);
    if (!numbers) return std::nullopt;
    return Size{(*numbers)[0], (*numbers)[1]};
}

std::optional<std::array<double, 4>> TryParseFractions(std::wstring_view text) {
    // wcstod needs a null-terminated string, which a view does not promise.
    const std::wstring terminated(text);
    const wchar_t* cursor = terminated.c_str();
    const wchar_t* const end = cursor + terminated.size();
    std::array<double, 4> fractions{};
    for (double& fraction : fractions) {
        wchar_t* after = nullptr;
        // When nothing converts, wcstod returns 0 and leaves `after` at the cursor, so a missing
        // fraction reads as 0. The isfinite test refuses "inf" and "nan".
        fraction = std::wcstod(cursor, &after);
        if (!std::isfinite(fraction) || std::fabs(fraction) > kMaxAttributeNumber) return std::nullopt;
        cursor = after;
        if (cursor < end) ++cursor;
    }
    return fractions;
}

// Reads hex digits up to the first other character, so "#FF336699" gives 0xFF336699 and an empty
// value gives 0. The size check is on the value, so leading zeros do not count toward the 32 bits.
std::optional<std::uint32_t> TryParseColor(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && text[i] == L'#') ++i;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = FoldAscii(text[i]);
        int digit;
        if (c >= L'0' && c <= L'9') {
            digit = c - L'0';
        } else if (c >= L'a' && c <= L'f') {
            digit = c - L'a' + 10;
        } else {
            break;
        }
        value = value * 16 + digit;
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

void AssignColor(std::uint32_t& field, std::wstring_view value) {
    if (const std::optional<std::uint32_t> color = TryParseColor(value)) field = *color;
}

void AssignNonNegative(int& field, std::wstring_view value) {
    if (const std::optional<int> number = TryParseInt(value); number && *number >= 0) field = *number;
}

// &quot; is replaced before scanning, so it acts exactly like a typed quote, including ending a
// value. `text="a" width="5"` gives ("text", "a") and ("width", "5").
std::vector<AttributePair> ParseAttributeList(std::wstring_view text) {
    std::wstring list;
    list.reserve(text.size());
    constexpr std::wstring_view kQuot = L"&quot;";
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kQuot.size()) == kQuot) {
            list.push_back(L'"');
            i += kQuot.size();
        } else {
            list.push_back(text[i++]);
        }
    }

    std::vector<AttributePair> pairs;
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t equals = list.find(L'=', pos);
        // Stops when no '=' remains or the '=' is not directly followed by an opening quote.
        if (equals == std::wstring::npos || equals + 1 >= list.size() || list[equals + 1] != L'"') break;
        const std::size_t close = list.find(L'"', equals + 2);
        if (close == std::wstring::npos) break;
        pairs.emplace_back(list.substr(pos, equals - pos), list.substr(equals + 2, close - equals - 2));
        pos = close + 1;
        // The pair must be followed by a blank before another pair is read; any other character,
        // or the end, stops the list.
        if (pos >= list.size() || list[pos] != L' ') break;
        ++pos;
    }
    return pairs;
}

}  // namespace SkinUI
