#include "platform/save/PortableSecretBox.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace save::portable {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

u32 le32(const unsigned char* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
void put32(unsigned char* p, u32 v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
u32 rotl(u32 v, int n) { return (v << n) | (v >> (32 - n)); }

constexpr u32 kSigma[4] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};  // "expand 32-byte k"

// Twenty Salsa20 rounds over x in place.
void rounds(u32 x[16]) {
    auto quarter = [x](int a, int b, int c, int d) {
        x[b] ^= rotl(x[a] + x[d], 7);
        x[c] ^= rotl(x[b] + x[a], 9);
        x[d] ^= rotl(x[c] + x[b], 13);
        x[a] ^= rotl(x[d] + x[c], 18);
    };
    for (int i = 0; i < 10; ++i) {
        quarter(0, 4, 8, 12);
        quarter(5, 9, 13, 1);
        quarter(10, 14, 2, 6);
        quarter(15, 3, 7, 11);
        quarter(0, 1, 2, 3);
        quarter(5, 6, 7, 4);
        quarter(10, 11, 8, 9);
        quarter(15, 12, 13, 14);
    }
}

void setUp(u32 s[16], const unsigned char* key, const unsigned char* in16) {
    s[0] = kSigma[0];
    s[5] = kSigma[1];
    s[10] = kSigma[2];
    s[15] = kSigma[3];
    for (int i = 0; i < 4; ++i) {
        s[1 + i] = le32(key + 4 * i);
        s[11 + i] = le32(key + 16 + 4 * i);
        s[6 + i] = le32(in16 + 4 * i);
    }
}

// HSalsa20: the subkey of XSalsa20 from the key and the first 16 bytes of the nonce.
void hsalsa(unsigned char out[32], const unsigned char* key, const unsigned char* nonce16) {
    u32 x[16];
    setUp(x, key, nonce16);
    rounds(x);
    const int pick[8] = {0, 5, 10, 15, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) put32(out + 4 * i, x[pick[i]]);
}

// XSalsa20 key stream XORed into data (from stream byte 0).
void xorStream(unsigned char* data, std::size_t n, const unsigned char* nonce, const unsigned char* key) {
    unsigned char sub[32];
    hsalsa(sub, key, nonce);
    unsigned char in[16] = {};
    std::memcpy(in, nonce + 16, 8);
    u64 counter = 0;
    unsigned char block[64];
    for (std::size_t done = 0; done < n; done += 64, ++counter) {
        for (int i = 0; i < 8; ++i) in[8 + i] = static_cast<unsigned char>(counter >> (8 * i));
        u32 s[16], x[16];
        setUp(s, sub, in);
        std::memcpy(x, s, sizeof x);
        rounds(x);
        for (int i = 0; i < 16; ++i) put32(block + 4 * i, x[i] + s[i]);
        const std::size_t take = n - done < 64 ? n - done : 64;
        for (std::size_t i = 0; i < take; ++i) data[done + i] ^= block[i];
    }
    wipe(sub, sizeof sub);
    wipe(block, sizeof block);
}

// Poly1305 of m under the one-time key (26-bit limbs).
void poly1305(unsigned char mac[16], const unsigned char* m, std::size_t n, const unsigned char key[32]) {
    constexpr u32 mask = 0x3ffffff;
    const u32 r0 = le32(key) & 0x3ffffff, r1 = (le32(key + 3) >> 2) & 0x3ffff03, r2 = (le32(key + 6) >> 4) & 0x3ffc0ff,
              r3 = (le32(key + 9) >> 6) & 0x3f03fff, r4 = (le32(key + 12) >> 8) & 0x00fffff;
    const u32 s1 = r1 * 5, s2 = r2 * 5, s3 = r3 * 5, s4 = r4 * 5;
    u32 h0 = 0, h1 = 0, h2 = 0, h3 = 0, h4 = 0;
    while (n > 0) {
        unsigned char block[16] = {};
        u32 hibit = 1u << 24;
        std::size_t take = n < 16 ? n : 16;
        std::memcpy(block, m, take);
        if (take < 16) {
            block[take] = 1;
            hibit = 0;
        }
        h0 += le32(block) & mask;
        h1 += (le32(block + 3) >> 2) & mask;
        h2 += (le32(block + 6) >> 4) & mask;
        h3 += (le32(block + 9) >> 6) & mask;
        h4 += (le32(block + 12) >> 8) | hibit;
        const u64 d0 = u64(h0) * r0 + u64(h1) * s4 + u64(h2) * s3 + u64(h3) * s2 + u64(h4) * s1;
        u64 d1 = u64(h0) * r1 + u64(h1) * r0 + u64(h2) * s4 + u64(h3) * s3 + u64(h4) * s2;
        u64 d2 = u64(h0) * r2 + u64(h1) * r1 + u64(h2) * r0 + u64(h3) * s4 + u64(h4) * s3;
        u64 d3 = u64(h0) * r3 + u64(h1) * r2 + u64(h2) * r1 + u64(h3) * r0 + u64(h4) * s4;
        u64 d4 = u64(h0) * r4 + u64(h1) * r3 + u64(h2) * r2 + u64(h3) * r1 + u64(h4) * r0;
        u32 c = u32(d0 >> 26);
        h0 = u32(d0) & mask;
        d1 += c;
        c = u32(d1 >> 26);
        h1 = u32(d1) & mask;
        d2 += c;
        c = u32(d2 >> 26);
        h2 = u32(d2) & mask;
        d3 += c;
        c = u32(d3 >> 26);
        h3 = u32(d3) & mask;
        d4 += c;
        c = u32(d4 >> 26);
        h4 = u32(d4) & mask;
        h0 += c * 5;
        c = h0 >> 26;
        h0 &= mask;
        h1 += c;
        m += take;
        n -= take;
    }
    u32 c = h1 >> 26;
    h1 &= mask;
    h2 += c;
    c = h2 >> 26;
    h2 &= mask;
    h3 += c;
    c = h3 >> 26;
    h3 &= mask;
    h4 += c;
    c = h4 >> 26;
    h4 &= mask;
    h0 += c * 5;
    c = h0 >> 26;
    h0 &= mask;
    h1 += c;
    // h - p, taken when it does not go below zero.
    u32 g0 = h0 + 5;
    c = g0 >> 26;
    g0 &= mask;
    u32 g1 = h1 + c;
    c = g1 >> 26;
    g1 &= mask;
    u32 g2 = h2 + c;
    c = g2 >> 26;
    g2 &= mask;
    u32 g3 = h3 + c;
    c = g3 >> 26;
    g3 &= mask;
    const u32 g4 = h4 + c - (1u << 26);
    u32 select = (g4 >> 31) - 1;  // all ones when g >= 0
    h0 = (h0 & ~select) | (g0 & select);
    h1 = (h1 & ~select) | (g1 & select);
    h2 = (h2 & ~select) | (g2 & select);
    h3 = (h3 & ~select) | (g3 & select);
    h4 = (h4 & ~select) | (g4 & select);
    const u32 w0 = h0 | (h1 << 26), w1 = (h1 >> 6) | (h2 << 20), w2 = (h2 >> 12) | (h3 << 14),
              w3 = (h3 >> 18) | (h4 << 8);
    u64 f = u64(w0) + le32(key + 16);
    put32(mac, u32(f));
    f = u64(w1) + le32(key + 20) + (f >> 32);
    put32(mac + 4, u32(f));
    f = u64(w2) + le32(key + 24) + (f >> 32);
    put32(mac + 8, u32(f));
    f = u64(w3) + le32(key + 28) + (f >> 32);
    put32(mac + 12, u32(f));
}

// The one-time Poly1305 key: the first 32 bytes of the stream.
std::array<unsigned char, 32> macKey(const unsigned char* nonce, const unsigned char* key) {
    std::array<unsigned char, 32> k{};
    xorStream(k.data(), k.size(), nonce, key);
    return k;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void wipe(void* data, std::size_t n) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (n--) *p++ = 0;
}

void seal(unsigned char* out, const unsigned char* message, std::size_t n, const unsigned char* nonce,
          const unsigned char* key) {
    // Stream bytes 0..31 key the authenticator; the message takes the stream from byte 32 on.
    std::vector<unsigned char> buf(32 + n, 0);
    if (n > 0) std::memcpy(buf.data() + 32, message, n);
    xorStream(buf.data(), buf.size(), nonce, key);
    poly1305(out, buf.data() + 32, n, buf.data());
    if (n > 0) std::memcpy(out + kMacBytes, buf.data() + 32, n);
    wipe(buf.data(), buf.size());
}

bool open(unsigned char* out, const unsigned char* boxed, std::size_t n, const unsigned char* nonce,
          const unsigned char* key) {
    if (n < kMacBytes) return false;
    std::array<unsigned char, 32> k = macKey(nonce, key);
    unsigned char mac[16];
    poly1305(mac, boxed + kMacBytes, n - kMacBytes, k.data());
    wipe(k.data(), k.size());
    unsigned char diff = 0;
    for (std::size_t i = 0; i < kMacBytes; ++i) diff |= static_cast<unsigned char>(mac[i] ^ boxed[i]);
    if (diff != 0) return false;
    const std::size_t clear = n - kMacBytes;
    std::vector<unsigned char> buf(32 + clear, 0);
    if (clear > 0) std::memcpy(buf.data() + 32, boxed + kMacBytes, clear);
    xorStream(buf.data(), buf.size(), nonce, key);
    if (clear > 0) std::memcpy(out, buf.data() + 32, clear);
    wipe(buf.data(), buf.size());
    return true;
}

std::string toBase64(const unsigned char* data, std::size_t n) {
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    for (std::size_t i = 0; i < n; i += 3) {
        const u32 v = u32(data[i]) << 16 | (i + 1 < n ? u32(data[i + 1]) << 8 : 0) | (i + 2 < n ? data[i + 2] : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < n ? kAlphabet[v & 63] : '=';
    }
    return out;
}

bool fromBase64(std::string_view text, std::vector<unsigned char>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return false;
        int v[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = j >= 4 - pad ? 0 : value(text[i + std::size_t(j)]);
            if (v[j] < 0) return false;
        }
        const u32 w = u32(v[0]) << 18 | u32(v[1]) << 12 | u32(v[2]) << 6 | u32(v[3]);
        out.push_back(static_cast<unsigned char>(w >> 16));
        if (pad < 2) out.push_back(static_cast<unsigned char>(w >> 8));
        if (pad < 1) out.push_back(static_cast<unsigned char>(w));
    }
    return true;
}

}  // namespace save::portable
