/*
 * Table-driven checks of the channel marker parser and of the channel candidate taken from a file
 * name. Each marker case states whether IsStampedChannelMarker sees a stamp and which id
 * ParseChannelMarker returns. The cases cover the unstamped placeholder, '#' padding, wrong field
 * counts and malformed prefixes. Each candidate case passes a path through
 * ChannelCandidateFromPath and then LimitChannelCandidate, and checks the combined result.
 */
#include <gtest/gtest.h>

#include <string>

#include "reporting/channel_marker.h"

namespace {

struct MarkerCase {
    const char* marker;
    bool stamped;
    const char* id;
};

class ChannelMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(ChannelMarker, ReadsTheStampAndItsId) {
    // The two results are independent: a stamped marker can still give an empty id, and the
    // unstamped placeholder still gives its own id.
    EXPECT_EQ(IsStampedChannelMarker(GetParam().marker), GetParam().stamped);
    EXPECT_EQ(ParseChannelMarker(GetParam().marker), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, ChannelMarker,
    testing::Values(MarkerCase{"qstart:c121764ed09c:qend", false, "c121764ed09c"},  // the placeholder: unstamped
                    MarkerCase{"qstart:abcd########:qend", true, "abcd"},
                    MarkerCase{"qstart:abcdefghijkl:qend", true, "abcdefghijkl"},
                    MarkerCase{"qstart:############:qend", true, ""},
                    MarkerCase{"qstart::qend", true, ""},
                    MarkerCase{"qstart:ab:cd#######:qend", true, ""},   // four fields
                    MarkerCase{"qstart:abcd####:qend:", true, ""},      // an empty fourth field
                    MarkerCase{"qstart:ab#cd#######:qend", true, "ab"}, // cut at the first "#"
                    MarkerCase{"Qstart:abcd########:qend", false, ""},  // malformed: wrong case
                    MarkerCase{"qstartXabcd########Xqend", true, ""},   // malformed: no separators
                    MarkerCase{"xstart:abcd########:qend", false, ""},
                    MarkerCase{"", false, ""}));

struct CandidateCase {
    const wchar_t* path;
    const wchar_t* candidate;
};

class ChannelCandidate : public testing::TestWithParam<CandidateCase> {};

TEST_P(ChannelCandidate, IsTheFileNameWithoutExtensionAndQlKeptToElevenUnits) {
    // Worked examples: "setup.exe" loses its extension and gains "ql", giving "setupql" at seven
    // units. "abcdefghij" plus "ql" is twelve units, so it is cut to eleven: "abcdefghijq".
    EXPECT_EQ(LimitChannelCandidate(ChannelCandidateFromPath(GetParam().path)), GetParam().candidate);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChannelCandidate,
    testing::Values(CandidateCase{L"C:\\dl\\setup.exe", L"setupql"},
                    CandidateCase{L"C:\\dl\\abcdefghij.exe", L"abcdefghijq"},   // ten characters
                    CandidateCase{L"C:\\dl\\abcdefghijk.exe", L"abcdefghijk"},  // eleven
                    CandidateCase{L"C:\\dl\\abcdefghijklmnop.exe", L"abcdefghijk"},
                    CandidateCase{L"C:\\dl\\quillo.setup.v2.exe", L"quillo.setu"},
                    CandidateCase{L"C:\\a.b\\q.x.exe", L"q.xql"},
                    CandidateCase{L"C:/dl/web.exe", L"webql"},
                    CandidateCase{L"C:\\dl\\noextension", L"noextension"},
                    CandidateCase{L"setup.exe", L"ql"},  // no separator: no name
                    CandidateCase{L"C:\\dl\\安装.exe", L"安装ql"}));

TEST(ChannelCandidate, DoesNotSplitASurrogatePair) {
    // Ten units and then a character outside the basic plane: keeping eleven units would keep only
    // the first half of it.
    const std::wstring candidate = std::wstring(10, L'a') + L"\U0001F600" + L"ql";
    // Cutting at eleven units would leave a lone high surrogate, so the cut falls back to ten
    // units. This drops the whole character and the suffix.
    EXPECT_EQ(LimitChannelCandidate(candidate), std::wstring(10, L'a'));
}

}  // namespace
