#pragma once
// The secret-key box of protected values (XSalsa20 stream, Poly1305 authenticator: the same
// construction and byte layout as libsodium's crypto_secretbox_easy) and standard base64, in
// plain C++ for builds that have no libsodium (the web player). The desktop keeps libsodium;
// the tests check this one against it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace save::portable {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 24;
constexpr std::size_t kMacBytes = 16;

// out gets kMacBytes of authenticator, then n bytes of ciphertext.
void seal(unsigned char* out, const unsigned char* message, std::size_t n, const unsigned char* nonce,
          const unsigned char* key);
// boxed is authenticator + ciphertext (n >= kMacBytes); out gets n - kMacBytes bytes. False
// (out untouched) when the authenticator does not match.
bool open(unsigned char* out, const unsigned char* boxed, std::size_t n, const unsigned char* nonce,
          const unsigned char* key);

std::string toBase64(const unsigned char* data, std::size_t n);
// Padding required, no spaces; false for anything else.
bool fromBase64(std::string_view text, std::vector<unsigned char>& out);

// Zeroes memory in a way the optimiser keeps.
void wipe(void* data, std::size_t n);

}  // namespace save::portable
