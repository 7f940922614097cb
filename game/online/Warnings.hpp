#pragma once
// The warnings of the sign-up and sign-in forms (their texts in the catalogs) and the length rule
// of the user name.
#include <cstddef>
#include <string>
#include <string_view>

#include "game/Texts.hpp"

namespace online {

enum class Warning { kTooLong, kMissingField, kRegistrationFailed, kLoginFailed, kPasswordTooShort };

// The warning's catalog key; its text is in the screen's language (game/Texts.hpp).
inline constexpr std::string_view warningKey(Warning w) {
    constexpr std::string_view kKeys[] = {"warning.tooLong", "warning.missingField", "warning.registrationFailed",
                                          "warning.loginFailed", "warning.passwordTooShort"};
    return kKeys[static_cast<int>(w)];
}

// The warning's text for a screen language: 1 English, 2 Spanish, any other value Turkish.
inline std::string warningText(engine::Runtime& rt, Warning w, int sceneNo) {
    return texts::text(rt, sceneNo, warningKey(w));
}

// A new account's password needs at least this many bytes (the server's default minimum too).
inline constexpr std::size_t kMinPasswordBytes = 8;

// A user name may have at most this many characters, counted in UTF-16 code units.
inline constexpr std::size_t kMaxUserNameUnits = 10;

// Length of a UTF-8 text in UTF-16 code units: one per character, two for a character beyond
// U+FFFF (an emoji). Every Turkish letter is one. A byte that starts no valid sequence counts as
// one unit of its own.
inline std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        if (i + len > utf8.size()) len = 1;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) len = 1;
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

}  // namespace online
