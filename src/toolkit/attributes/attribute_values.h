#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

// Numbers in geometry attributes beyond this magnitude are refused: no skin needs them, and
// refusing them keeps every later sum and product of coordinates inside 32 bits.
inline constexpr int kMaxAttributeNumber = 1'000'000;

// ASCII-only case folding, for attribute and element names.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

// "true" exactly, as written in markup.
inline bool IsTrue(std::wstring_view value) { return value == L"true"; }

// A leading decimal number (blanks, sign, digits; no digits reads as 0). Refused when it is
// beyond kMaxAttributeNumber.
std::optional<int> TryParseInt(std::wstring_view text);

// Four decimal numbers, each followed by one separator character ("10,20,110,60"); numbers
// missing at the end read as 0. Refused when any number is beyond kMaxAttributeNumber.
std::optional<Rect> TryParseQuad(std::wstring_view text);

// Two numbers the same way ("600,400").
std::optional<Size> TryParseSize(std::wstring_view text);

// Four decimal fractions, each followed by one separator character ("0.5,0,0.5,0").
std::optional<std::array<double, 4>> TryParseFractions(std::wstring_view text);

// A hexadecimal 32-bit ARGB colour, with or without a leading "#". Refused when longer than
// 32 bits.
std::optional<std::uint32_t> TryParseColor(std::wstring_view text);

// Setters for attribute values: a value that does not parse (or, for the second, is negative)
// leaves the field as it was.
void AssignColor(std::uint32_t& field, std::wstring_view value);
void AssignNonNegative(int& field, std::wstring_view value);

// An attribute list: name="value" pairs separated by single blanks, with "&quot;" standing for
// the double quote. Reading stops at the first pair that does not follow that form.
using AttributePair = std::pair<std::wstring, std::wstring>;
std::vector<AttributePair> ParseAttributeList(std::wstring_view text);

}  // namespace SkinUI
