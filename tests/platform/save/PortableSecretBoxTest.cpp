// The plain C++ secret box of the web build must seal exactly as libsodium does (a value
// protected in the browser is then the same bytes as on the desktop for the same key and
// nonce), refuse what was altered, and encode base64 as libsodium's original variant.
#include "platform/save/PortableSecretBox.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

namespace {

using save::portable::kMacBytes;

TEST(PortableSecretBox, SealsAsLibsodiumAndOpensItsBoxes) {
    ASSERT_GE(sodium_init(), 0);
    // Lengths around the 16-byte authenticator blocks and the 64-byte stream blocks, with the
    // 32 bytes the stream spends on the authenticator key.
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 200u, 1000u}) {
        unsigned char key[32], nonce[24];
        randombytes_buf(key, sizeof key);
        randombytes_buf(nonce, sizeof nonce);
        std::vector<unsigned char> message(n);
        if (n > 0) randombytes_buf(message.data(), n);

        std::vector<unsigned char> theirs(n + kMacBytes), ours(n + kMacBytes);
        crypto_secretbox_easy(theirs.data(), message.data(), n, nonce, key);
        save::portable::seal(ours.data(), message.data(), n, nonce, key);
        EXPECT_EQ(ours, theirs) << n << " bytes";

        std::vector<unsigned char> opened(n + 1);  // never empty: its data() is a real buffer
        EXPECT_TRUE(save::portable::open(opened.data(), theirs.data(), theirs.size(), nonce, key)) << n;
        EXPECT_EQ(std::vector<unsigned char>(opened.begin(), opened.begin() + static_cast<long>(n)), message)
            << n << " bytes";

        // One flipped bit anywhere, or another key, and the box does not open.
        std::vector<unsigned char> altered = theirs;
        altered[n / 2 + (n ? kMacBytes : 0)] ^= 0x04;
        EXPECT_FALSE(save::portable::open(opened.data(), altered.data(), altered.size(), nonce, key)) << n;
        key[0] ^= 1;
        EXPECT_FALSE(save::portable::open(opened.data(), theirs.data(), theirs.size(), nonce, key)) << n;
    }
    unsigned char none[1];
    unsigned char key[32] = {}, nonce[24] = {};
    EXPECT_FALSE(save::portable::open(none, none, kMacBytes - 1, nonce, key));  // shorter than its authenticator
}

TEST(PortableSecretBox, Base64AsLibsodium) {
    for (std::size_t n = 0; n < 40; ++n) {
        std::vector<unsigned char> data(n);
        if (n > 0) randombytes_buf(data.data(), n);
        std::string theirs(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(theirs.data(), theirs.size(), data.data(), n, sodium_base64_VARIANT_ORIGINAL);
        theirs.resize(theirs.find('\0'));
        EXPECT_EQ(save::portable::toBase64(data.data(), n), theirs) << n;
        std::vector<unsigned char> back;
        EXPECT_TRUE(save::portable::fromBase64(theirs, back)) << theirs;
        EXPECT_EQ(back, data) << theirs;
    }
    std::vector<unsigned char> out;
    for (const char* bad : {"abc", "ab=c", "a===", "ab$d", "ab d", "=abc", "abc=abcd"})
        EXPECT_FALSE(save::portable::fromBase64(bad, out)) << bad;
}

}  // namespace
