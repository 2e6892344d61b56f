#pragma once

#include <string>
#include <string_view>

// Conversions at the edges where text is 8-bit (the ciphers, the HTTP request, DLL names in
// import tables): through the ANSI code page, as the rest of the system reads such text.
// Characters the code page lacks become its default character; invalid input converts to the
// empty text.
std::string AnsiFromWide(std::wstring_view text);
std::wstring WideFromAnsi(std::string_view text);

// The same through the OEM code page, the one a console shows.
std::string OemFromWide(std::wstring_view text);
