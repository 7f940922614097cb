#pragma once
// The warnings of the sign-up and sign-in forms, in the three languages, and the length rule of
// the user name.
#include <cstddef>
#include <string_view>

namespace online {

enum class Warning { kTooLong, kMissingField, kRegistrationFailed, kLoginFailed, kPasswordTooShort };

// The warning's text for the screen's language: 1 English, 2 Spanish, any other value Turkish.
inline std::string_view warningText(Warning w, int sceneNo) {
    struct Texts {
        std::string_view en, es, tr;
    };
    static constexpr Texts kTexts[] = {
        {"Username is too long, please enter a username that has less than 10 characters...",
         "El nombre de usuario es demasiado largo, ingrese un nombre de usuario que tenga menos de 10 caracteres ...",
         "Kullanıcı adınız çok uzun, 10 harften daha kısa bir ad belirleyip tekrar deneyin..."},
        {"Missing username,password or country selection! Please enter a valid username and password, select your "
         "country and try again...",
         "Falta nombre de usuario, contraseña o selección de país! Ingrese un nombre de usuario y contraseña válidos, "
         "seleccione su país e intente nuevamente ...",
         "Kullanıcı adı, şifre veya ülke seçimi eksik! Lütfen bir kullanıcı adı ve şifre girin, ülkenizi seçin ve "
         "tekrar deneyiniz..."},
        {"Registration failed! The username may taken before by someone else or there may be a problem on your "
         "connection. Check your connection and try with different username...",
         "¡Registro fallido! El nombre de usuario puede ser tomado antes por otra persona o puede haber un problema en "
         "su conexión. Comprueba tu conexión y prueba con otro nombre de usuario ...",
         "Kayıt yapılamadı. Nedeni internet bağlantınız veya almaya çalıştığınız kullanıcı adının alınmış olması "
         "olabilir. İnternetinizi kontrol edip farklı bir kullanıcı adı ile tekrar deneyin..."},
        {"Login failed! Try again after checking your username, password and internet connection...",
         "¡Error de inicio de sesion! Vuelve a intentarlo después de comprobar tu nombre de usuario, contraseña y "
         "conexión a Internet ...",
         "Giriş yapılamadı! Kullanıcı adı ve şifrenizi doğru yazdığınızdan veya internet bağlantınızda sorun "
         "olmadığından emin olduktan sonra tekrar deneyiniz..."},
        {"Password is too short, please enter a password of at least 8 characters...",
         "La contraseña es demasiado corta, ingrese una contraseña de al menos 8 caracteres ...",
         "Şifreniz çok kısa, en az 8 karakterlik bir şifre belirleyip tekrar deneyin..."},
    };
    const Texts& t = kTexts[static_cast<int>(w)];
    return sceneNo == 1 ? t.en : sceneNo == 2 ? t.es : t.tr;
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
