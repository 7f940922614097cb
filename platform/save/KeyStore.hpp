#pragma once
// Protected key storage: one secret key per installation, used to encrypt values (the stored
// password) so that a save file alone does not reveal them.
//
// The key is 32 random bytes (libsodium secretbox) in the file "save.key" of the key folder,
// mode 0600 in a folder of mode 0700, created on the first `protect`. It lives apart from the
// save files, in the user's config folder, so copying the save files to another installation
// does not carry the key along.
//
// Protected values are text: "enc1:" followed by base64 of nonce (24 bytes) and ciphertext.

#include <string>
#include <string_view>

#include "platform/save/Result.hpp"

namespace save {

class KeyStore {
public:
    static constexpr std::string_view kMarker = "enc1:";
    static constexpr std::string_view kKeyFileName = "save.key";

    // $XDG_CONFIG_HOME/tebrun, else $HOME/.config/tebrun; empty when neither is set.
    static std::string defaultFolder();

    explicit KeyStore(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    std::string keyPath() const;

    // True when `stored` carries the protected-value marker.
    static bool isProtected(std::string_view stored);

    // Encrypts `clear` with this installation's key, creating the key on first use.
    Result<std::string> protect(std::string_view clear) const;

    // Decrypts a protected value. Fails (without creating a key) when there is no key, when the
    // value was protected with another installation's key, or when it was altered.
    Result<std::string> reveal(std::string_view stored) const;

private:
    std::string folder_;
};

}  // namespace save
