#include "platform/save/KeyStore.hpp"

#include "platform/save/Files.hpp"

#ifdef __EMSCRIPTEN__
#include "platform/save/PortableSecretBox.hpp"
#else
#include <sodium.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace save {
namespace {

// The secret-key box: libsodium's, or the same construction in plain C++ where there is none.
#ifdef __EMSCRIPTEN__
constexpr std::size_t kBoxKey = portable::kKeyBytes, kBoxNonce = portable::kNonceBytes, kBoxMac = portable::kMacBytes;
bool randomFill(unsigned char* p, std::size_t n) {
    for (std::size_t done = 0; done < n; done += 256)  // getentropy takes at most 256 bytes at a time
        if (::getentropy(p + done, n - done < 256 ? n - done : 256) != 0) return false;
    return true;
}
Status ensureCrypto() { return {}; }
void boxSeal(unsigned char* out, const unsigned char* m, std::size_t n, const unsigned char* nonce,
             const unsigned char* key) {
    portable::seal(out, m, n, nonce, key);
}
bool boxOpen(unsigned char* out, const unsigned char* c, std::size_t n, const unsigned char* nonce,
             const unsigned char* key) {
    return portable::open(out, c, n, nonce, key);
}
std::string toBase64(const std::vector<unsigned char>& data) { return portable::toBase64(data.data(), data.size()); }
bool fromBase64(std::string_view text, std::vector<unsigned char>& out) { return portable::fromBase64(text, out); }
void wipe(void* p, std::size_t n) { portable::wipe(p, n); }
#else
constexpr std::size_t kBoxKey = crypto_secretbox_KEYBYTES, kBoxNonce = crypto_secretbox_NONCEBYTES,
                      kBoxMac = crypto_secretbox_MACBYTES;
bool randomFill(unsigned char* p, std::size_t n) {
    randombytes_buf(p, n);
    return true;
}
Status ensureCrypto() {
    if (sodium_init() < 0) return Error{"libsodium could not be initialised"};
    return {};
}
void boxSeal(unsigned char* out, const unsigned char* m, std::size_t n, const unsigned char* nonce,
             const unsigned char* key) {
    crypto_secretbox_easy(out, m, n, nonce, key);
}
bool boxOpen(unsigned char* out, const unsigned char* c, std::size_t n, const unsigned char* nonce,
             const unsigned char* key) {
    return crypto_secretbox_open_easy(out, c, n, nonce, key) == 0;
}
std::string toBase64(const std::vector<unsigned char>& data) {
    std::string b64(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), data.data(), data.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(std::strlen(b64.c_str()));
    return b64;
}
bool fromBase64(std::string_view text, std::vector<unsigned char>& out) {
    out.assign(text.size(), 0);  // decoded data is never longer than its text
    std::size_t n = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &n, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    out.resize(n);
    return true;
}
void wipe(void* p, std::size_t n) { sodium_memzero(p, n); }
#endif

using Key = std::array<unsigned char, kBoxKey>;

// Wipes the key from memory whatever way the caller leaves.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { wipe(key.data(), key.size()); }
};

std::string sysError(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Reads an existing key file. `missing` tells a missing file apart from a broken one.
Status readKey(const std::string& path, Key& key, bool& missing) {
    missing = false;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return Error{"no key at " + path};
        }
        return Error{sysError("cannot open key", path, errno)};
    }
    struct stat st {};
    // The checks use the open descriptor, so they describe the very file that is read below even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size != static_cast<off_t>(key.size())) {
        ::close(fd);
        return Error{"key file " + path + " is not a " + std::to_string(key.size()) + "-byte file of this user"};
    }
    // 077 selects the group and other bits: mode 0644 leaves 044 and is reset to 0600, while 0600
    // leaves 0 and is not touched.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {  // someone widened it: narrow it again
        const int err = errno;
        ::close(fd);
        return Error{sysError("cannot restrict key file", path, err)};
    }
    std::size_t done = 0;
    while (done < key.size()) {
        const ssize_t n = ::read(fd, key.data() + done, key.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 means the file ended early; that is an error, so a partly filled key is
        // not reported as success.
        if (n <= 0) {
            ::close(fd);
            return Error{"cannot read key file " + path};
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

// Creates the key file with a fresh key. Written under a temporary name and linked into place,
// so a concurrent creator or a crash never leaves a partial key; if another process won the
// race, its key is used.
Status createKey(const std::string& folder, const std::string& path, Key& key) {
    if (auto made = ensureFolder(folder); !made) return made;
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return Error{sysError("cannot create key in", folder, errno)};
    bool written =
        randomFill(key.data(), key.size()) && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    written = written && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return Error{sysError("cannot write key", temp, err)};
    }
#ifdef __EMSCRIPTEN__
    // The browser's file system has no hard links; one page runs one game, so nothing races here.
    const bool linked = ::rename(temp.c_str(), path.c_str()) == 0;
#else
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
#endif
    const int linkErr = errno;
    ::unlink(temp.c_str());
    if (!linked) {
        if (linkErr != EEXIST) return Error{sysError("cannot store key", path, linkErr)};
        bool missing = false;
        return readKey(path, key, missing);
    }
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace

std::string KeyStore::defaultFolder() {
    // Relative values are skipped, so XDG_CONFIG_HOME="conf" falls through to HOME. An empty
    // result makes protect and reveal return an error.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/tebrun";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.config/tebrun";
    return {};
}

std::string KeyStore::keyPath() const { return folder_ + "/" + std::string(kKeyFileName); }

// Looks at the prefix alone: "enc1:" with nothing after it passes here, yet reveal rejects it as
// malformed.
bool KeyStore::isProtected(std::string_view stored) { return stored.starts_with(kMarker); }

Result<std::string> KeyStore::protect(std::string_view clear) const {
    if (auto s = ensureCrypto(); !s) return Error{s.error()};
    if (folder_.empty()) return Error{"no key folder (neither XDG_CONFIG_HOME nor HOME is set)"};
    KeyHolder holder;
    bool missing = false;
    if (auto read = readKey(keyPath(), holder.key, missing); !read) {
        if (!missing) return Error{read.error()};
        if (auto created = createKey(folder_, keyPath(), holder.key); !created) return Error{created.error()};
    }
    std::vector<unsigned char> box(kBoxNonce + kBoxMac + clear.size());
    unsigned char* nonce = box.data();
    if (!randomFill(nonce, kBoxNonce)) return Error{"no random bytes for the nonce"};
    boxSeal(box.data() + kBoxNonce, reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce,
            holder.key.data());
    return std::string(kMarker) + toBase64(box);
}

Result<std::string> KeyStore::reveal(std::string_view stored) const {
    if (auto s = ensureCrypto(); !s) return Error{s.error()};
    if (!isProtected(stored)) return Error{"value is not protected"};
    const std::string_view b64 = stored.substr(kMarker.size());
    if (b64.empty()) return Error{"protected value is malformed"};
    std::vector<unsigned char> box;
    if (!fromBase64(b64, box) || box.size() < kBoxNonce + kBoxMac) return Error{"protected value is malformed"};
    const std::size_t boxSize = box.size();
    if (folder_.empty()) return Error{"no key folder (neither XDG_CONFIG_HOME nor HOME is set)"};
    KeyHolder holder;
    bool missing = false;
    if (auto read = readKey(keyPath(), holder.key, missing); !read)
        return Error{missing ? "no key on this installation to decrypt the protected value" : read.error()};
    const std::size_t clearSize = boxSize - kBoxNonce - kBoxMac;
    std::string clear(clearSize, '\0');
    if (!boxOpen(reinterpret_cast<unsigned char*>(clear.data()), box.data() + kBoxNonce, boxSize - kBoxNonce,
                 box.data(), holder.key.data())) {
        wipe(box.data(), box.size());
        return Error{"protected value does not open with this installation's key"};
    }
    return clear;
}

}  // namespace save
