#include <gtest/gtest.h>

#include <string>

#include "reporting/cipher_keys.h"
#include "reporting/string_cipher.h"

namespace {

struct LengthCase {
    std::size_t plainLength;
    std::size_t base64Length;
};

class CipherLength : public testing::TestWithParam<LengthCase> {};

// 16 × (n div 16 + 1) ciphertext bytes: one to sixteen bytes of padding, never none.
TEST_P(CipherLength, GivesWholeBlocksInOneBase64LineAndComesBack) {
    const std::string plain(GetParam().plainLength, 'q');
    for (const std::string_view pair : {kKeyPairA, kKeyPairB}) {
        const std::string ciphertext = EncryptString(pair, plain);
        EXPECT_EQ(ciphertext.size(), GetParam().base64Length);
        EXPECT_EQ(ciphertext.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(DecryptString(pair, ciphertext), plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, CipherLength,
                         testing::Values(LengthCase{1, 24}, LengthCase{15, 24}, LengthCase{16, 44},
                                         LengthCase{17, 44}, LengthCase{31, 44}, LengthCase{32, 64},
                                         LengthCase{3071, 4096}, LengthCase{3072, 4120}));

TEST(StringCipher, EmptyTextEnciphersToEmptyText) {
    EXPECT_EQ(EncryptWithPairA(""), "");
    EXPECT_EQ(EncryptWithPairB(""), "");
    EXPECT_EQ(DecryptWithPairB(""), "");
}

// The statistics service deciphers with a standard AES-256-CBC tool: the pair's characters are the
// key and IV bytes themselves, not hexadecimal. Expected texts made with `openssl enc -aes-256-cbc`.
TEST(StringCipher, MatchesAStandardToolWithThePairCharactersAsKeyBytes) {
    EXPECT_EQ(EncryptWithPairB("abcd"), "m3a5wPGGV7oKgv6bLSE8pg==");
    EXPECT_EQ(EncryptWithPairA("abcd"), "b2rY81ipStn+MwyQVg0Jqw==");
    EXPECT_EQ(DecryptWithPairB("m3a5wPGGV7oKgv6bLSE8pg=="), "abcd");
}

TEST(StringCipher, PlainTextMayHoldZeroBytes) {
    const std::string plain("a\0b\0", 4);
    EXPECT_EQ(DecryptWithPairB(EncryptWithPairB(plain)), plain);
}

TEST(StringCipher, PairATextDoesNotDecipherWithPairB) {
    for (const char* text : {"abcd", "setupql", "1.6.2.2111|abcd|window-10_64_64|0|0|0|0|0|0|0|0|0|0|0"})
        EXPECT_EQ(DecryptWithPairB(EncryptWithPairA(text)), "") << text;
}

// Bad ciphertexts, each refused with the empty text and no harm done.
TEST(StringCipher, RefusesWhatIsNotItsCiphertext) {
    const std::string tooLongCiphertext = EncryptWithPairB(std::string(3073, 'x'));
    ASSERT_FALSE(tooLongCiphertext.empty());
    const std::string cases[] = {
        "not base64!",                   // characters outside the alphabet
        "m3a5wPGGV7oKgv6bLSE8pg=",       // not whole groups of four
        "m3a5wPGG\nV7oKgv6bLSE8pg==",    // a line break
        "m3a5wPGGV7oKgv6bLSE8pg==m3a5",  // text after the padding
        "QUJD",                          // three bytes: not a whole block
        "QUJDREVGR0hJSktMTU5PUFE=",      // seventeen bytes: not whole blocks
        "AAAAAAAAAAAAAAAAAAAAAA==",      // a whole block whose padding does not check out
        tooLongCiphertext,               // would not fit the plain-text limit
        std::string(1 << 20, 'A'),       // far too long
    };
    for (const std::string& text : cases) EXPECT_EQ(DecryptWithPairB(text), "") << text.substr(0, 40);
}

}  // namespace
