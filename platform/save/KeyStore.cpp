/*
 * Turns clear text into marked base64 text and back, using libsodium's secretbox and one key held
 * in a file. Both directions initialise libsodium, load the key into a self-wiping holder and then
 * work on one buffer laid out as nonce, authentication tag and ciphertext. Encrypting creates the
 * key when its file is missing, while decrypting only reads it. Key creation settles races through
 * the file system, so processes sharing a folder end up with the same key.
 */
#include "platform/save/KeyStore.hpp"

#include "platform/save/Files.hpp"

#include <sodium.h>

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

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory whatever way the caller leaves.
struct KeyHolder {
    // Filled in place through a reference by readKey or createKey, so this is the buffer that has
    // to be wiped.
    Key key{};
    // sodium_memzero is used because a compiler may drop a plain memset on memory that is about to
    // go away.
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

std::string sysError(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// sodium_init returns 1 when the library is already initialised, so only a negative result is an
// error and repeated calls are fine.
Status ensureSodium() {
    if (sodium_init() < 0) return Error{"libsodium could not be initialised"};
    return {};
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
    // The folder has to exist before mkostemp can create a file in it.
    if (auto made = ensureFolder(folder); !made) return made;
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return Error{sysError("cannot create key in", folder, errno)};
    crypto_secretbox_keygen(key.data());
    // A short write counts as failure here and is not resumed. fsync comes before the link below,
    // so the final name does not appear ahead of the flushed key.
    bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    written = written && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return Error{sysError("cannot write key", temp, err)};
    }
    // link fails with EEXIST if the name is taken. A rename would replace the other process's key,
    // and values already encrypted with it could no longer be opened.
    const bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    // Saved before unlink can change errno. Removing the temporary name is right in both cases:
    // after a successful link the data lives on under the final name.
    const int linkErr = errno;
    ::unlink(temp.c_str());
    if (!linked) {
        if (linkErr != EEXIST) return Error{sysError("cannot store key", path, linkErr)};
        bool missing = false;
        // Overwrites the key generated above with the one that is on disk.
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
    if (auto s = ensureSodium(); !s) return Error{s.error()};
    if (folder_.empty()) return Error{"no key folder (neither XDG_CONFIG_HOME nor HOME is set)"};
    KeyHolder holder;
    bool missing = false;
    if (auto read = readKey(keyPath(), holder.key, missing); !read) {
        // Only a missing file leads to a new key. Any other failure is returned, since a new key
        // could not open values protected with the old one.
        if (!missing) return Error{read.error()};
        if (auto created = createKey(folder_, keyPath(), holder.key); !created) return Error{created.error()};
    }
    // For 10 clear bytes this is 24 + 16 + 10 = 50 bytes, which become 68 base64 characters, or 73
    // with the marker.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
    unsigned char* nonce = box.data();
    // A fresh nonce for each call is required: reusing one with the same key breaks secretbox's
    // secrecy. It also makes equal texts encrypt differently.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce, holder.key.data());
    // This length includes the terminating NUL, which the resize below removes.
    const std::size_t b64Size = sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string out(kMarker);
    std::string b64(b64Size, '\0');
    sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(std::strlen(b64.c_str()));
    return out + b64;
}

Result<std::string> KeyStore::reveal(std::string_view stored) const {
    if (auto s = ensureSodium(); !s) return Error{s.error()};
    if (!isProtected(stored)) return Error{"value is not protected"};
    const std::string_view b64 = stored.substr(kMarker.size());
    if (b64.empty()) return Error{"protected value is malformed"};
    std::vector<unsigned char> box(b64.size());  // decoded data is never longer than its text
    std::size_t boxSize = 0;
    // With no end pointer given, libsodium fails if it cannot parse the whole text. The size test
    // demands 40 bytes, exactly what an empty clear text produces.
    if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &boxSize, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        boxSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return Error{"protected value is malformed"};
    if (folder_.empty()) return Error{"no key folder (neither XDG_CONFIG_HOME nor HOME is set)"};
    KeyHolder holder;
    bool missing = false;
    if (auto read = readKey(keyPath(), holder.key, missing); !read)
        return Error{missing ? "no key on this installation to decrypt the protected value" : read.error()};
    // Cannot wrap below zero, because boxSize was checked against the same two constants above.
    const std::size_t clearSize = boxSize - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::string clear(clearSize, '\0');
    // The tag is verified as part of opening, so a different key or a changed byte gives a
    // non-zero result, not garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES, boxSize - crypto_secretbox_NONCEBYTES,
                                   box.data(), holder.key.data()) != 0) {
        sodium_memzero(box.data(), box.size());
        return Error{"protected value does not open with this installation's key"};
    }
    return clear;
}

}  // namespace save
