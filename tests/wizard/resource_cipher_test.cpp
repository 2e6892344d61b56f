#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wizard/resource_cipher.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

// The fixture pair is made at build time by the host's `openssl enc -aes-256-cfb` with the
// resource key and IV: what the skin build does to the skin archive.
TEST(ResourceCipher, DeciphersWhatAStandardToolEnciphered) {
    std::string plain;
    std::string ciphertext;
    ASSERT_TRUE(ReadWholeFile(BuildBinFolder() + L"resource_cipher_plain.bin", plain));
    ASSERT_TRUE(ReadWholeFile(BuildBinFolder() + L"resource_cipher_enciphered.bin", ciphertext));
    ASSERT_EQ(plain.size(), ciphertext.size());
    ASSERT_NE(plain.size() % 16, 0u);  // CFB needs no whole blocks

    std::vector<unsigned char> out = {'h', 'e', 'a', 'd'};
    ASSERT_TRUE(DecryptResource(ciphertext.data(), ciphertext.size(), out));
    ASSERT_EQ(out.size(), 4 + plain.size());
    EXPECT_EQ(std::string(out.begin() + 4, out.end()), plain);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "head");
}

TEST(ResourceCipher, AppendsNothingForNoData) {
    std::vector<unsigned char> out;
    const char byte = 'x';
    EXPECT_FALSE(DecryptResource(nullptr, 10, out));
    EXPECT_FALSE(DecryptResource(&byte, 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(DecryptResource(&byte, 1, out));
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
