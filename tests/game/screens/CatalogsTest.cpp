// The shipped translation catalogs (assets/text/<code>.po): every language has every text of the
// source language, and the texts the game was specified with stay as they were given.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Catalog.hpp"
#include "game/Texts.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/AnswerCaptions.hpp"
#include "game/screens/Captions.hpp"
#include "tests/support/Catalogs.hpp"

namespace {

engine::Catalog load(std::string_view code) {
    auto r = engine::Catalog::parse(test::shippedCatalog(code));
    EXPECT_TRUE(r.ok()) << code << ".po: " << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : engine::Catalog{};
}

// The "{name}" values a text expects.
std::set<std::string> placeholders(std::string_view text) {
    std::set<std::string> out;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        out.emplace(text.substr(open + 1, close - open - 1));
    }
    return out;
}

TEST(Catalogs, EveryLanguageHasEveryTextOfTheSourceLanguage) {
    const engine::Catalog source = load(texts::kSourceCode);
    ASSERT_FALSE(source.entries().empty());
    for (const texts::Language& l : texts::kLanguages) {
        SCOPED_TRACE(std::string(l.code) + ".po");
        const engine::Catalog c = load(l.code);
        EXPECT_EQ(c.header("Language"), l.code);
        const bool oneForm = c.header("Plural-Forms").find("nplurals=1") != std::string::npos;
        for (const auto& [key, e] : source.entries()) {
            const engine::Catalog::Entry* t = c.entry(key);
            if (!t) {
                ADD_FAILURE() << "missing: " << key;
                continue;
            }
            EXPECT_EQ(t->source, e.source) << key << ": translated from an older English text";
            EXPECT_EQ(t->sourcePlural, e.sourcePlural) << key;
            EXPECT_FALSE(t->fuzzy) << key << " waits for review";
            const std::size_t forms = e.sourcePlural.empty() ? 1 : oneForm ? 1 : 2;
            ASSERT_EQ(t->forms.size(), forms) << key;
            for (const std::string& form : t->forms) {
                EXPECT_FALSE(form.empty() && !e.source.empty()) << key << " is not translated";
                // A translation may leave a value out (the English welcome has no name), never
                // ask for one the game does not fill in.
                const std::set<std::string> known = placeholders(e.source + e.sourcePlural);
                for (const std::string& name : placeholders(form))
                    EXPECT_TRUE(known.count(name)) << key << ": {" << name << "} in " << form;
            }
        }
        for (const auto& [key, e] : c.entries()) EXPECT_TRUE(source.has(key)) << "not in the source: " << key;
    }
}

TEST(Catalogs, EveryLayoutCaptionHasItsEntry) {
    const engine::Catalog source = load(texts::kSourceCode);
    for (const auto& [key, field] : screens::kCaptionsKeys) EXPECT_TRUE(source.has(key)) << key;
    for (const auto& [key, field] : screens::kAdvertCaptionsKeys) EXPECT_TRUE(source.has(key)) << key;
    for (const auto& [key, field] : screens::kAnswerCaptionsKeys) EXPECT_TRUE(source.has(key)) << key;
}

// The texts as the game was given them, byte for byte ({...} is where the game puts a value).
// Texts given only in Turkish are translated on the other screens; the ones given broken are
// mended there (the level task, the Spanish invitation line, the English ticker).
TEST(Catalogs, TheGivenTextsStayAsTheyWereGiven) {
    struct Case {
        const char* code;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"en", "warning.tooLong", "Username is too long, please enter a username that has less than 10 characters..."},
        {"es", "warning.tooLong",
         "El nombre de usuario es demasiado largo, ingrese un nombre de usuario que tenga menos de 10 caracteres ..."},
        {"tr", "warning.tooLong",
         "Kullanıcı adınız çok uzun, 10 harften daha kısa bir ad belirleyip tekrar deneyin..."},
        {"en", "warning.missingField",
         "Missing username,password or country selection! Please enter a valid username and password, select your "
         "country and try again..."},
        {"es", "warning.missingField",
         "Falta nombre de usuario, contraseña o selección de país! Ingrese un nombre de usuario y contraseña válidos, "
         "seleccione su país e intente nuevamente ..."},
        {"tr", "warning.missingField",
         "Kullanıcı adı, şifre veya ülke seçimi eksik! Lütfen bir kullanıcı adı ve şifre girin, ülkenizi seçin ve "
         "tekrar deneyiniz..."},
        {"en", "warning.registrationFailed",
         "Registration failed! The username may taken before by someone else or there may be a problem on your "
         "connection. Check your connection and try with different username..."},
        {"es", "warning.registrationFailed",
         "¡Registro fallido! El nombre de usuario puede ser tomado antes por otra persona o puede haber un problema en "
         "su conexión. Comprueba tu conexión y prueba con otro nombre de usuario ..."},
        {"tr", "warning.registrationFailed",
         "Kayıt yapılamadı. Nedeni internet bağlantınız veya almaya çalıştığınız kullanıcı adının alınmış olması "
         "olabilir. İnternetinizi kontrol edip farklı bir kullanıcı adı ile tekrar deneyin..."},
        {"en", "warning.loginFailed",
         "Login failed! Try again after checking your username, password and internet connection..."},
        {"es", "warning.loginFailed",
         "¡Error de inicio de sesion! Vuelve a intentarlo después de comprobar tu nombre de usuario, contraseña y "
         "conexión a Internet ..."},
        {"tr", "warning.loginFailed",
         "Giriş yapılamadı! Kullanıcı adı ve şifrenizi doğru yazdığınızdan veya internet bağlantınızda sorun "
         "olmadığından emin olduktan sonra tekrar deneyiniz..."},
        {"tr", "ticker.welcome",
         "Aramıza hoşgeldin <color=lime>{name}</color>! Bugüne kadar hazırlanmış en kapsamlı ve en kaliteli "
         "<color=red>Tebrun</color> oyunundasın, iyi eğlenceler..."},
        {"tr", "ticker.yesterday", " Tebrun bilgi yarışmamızda dünün birincisi oldu. Tebrik ederiz... "},
        {"tr", "ticker.best",
         " Tebrun bilgi yarışmamızın bugüne kadarki en iyi oyuncusu: <color=lime><size=26>{best}</size> </color>"},
        {"tr", "ticker.bestPoints", " Puan)"},
        {"tr", "ticker.message", " az önce Tebrun bilgi yarışmamızda yeni bir başarı elde etti: "},
        {"tr", "ticker.tip2", "Oyunumuzu arkadaşlarınızla ve çevrenizle paylaşarak bize katkı sağlayabilirsiniz."},
        {"tr", "ticker.tip3", "{email} adresinden bize soru, görüş ve önerilerinizi iletebilirsiniz."},
        {"en", "ticker.tip3", "You can send us all your opinions and suggestions to {email}"},
        {"en", "ticker.tip2", "Share our game with your friends in order to support us."},
        {"tr", "ticker.tip6", "Yeni sezonda da oyunumuz yepyeni sorular ve süprizlerle gelişmeye devam edecek."},
        {"tr", "ticker.tip7", "Oyunda yüksek puan elde edebilmek için seviyenizi olabildiğince artırın."},
        {"tr", "ticker.tip8", "Oyunumuzda yüksek puanlara ulaşabilmek için jokerleri kullanmayı unutmayın."},
        {"tr", "duel.invitationsOpen", "Düello Davetleri: <color=lime>Açık</color>"},
        {"tr", "duel.invitationsClosed", "Düello Davetleri: <color=red>Kapalı</color>"},
        {"en", "duel.invitationsOpen", "Duel Invitations: <color=lime>Open</color>"},
        {"en", "duel.invitationsClosed", "Duel Invitations: <color=red>Closed</color>"},
        {"tr", "duel.openInvitations", "Aç"},
        {"tr", "duel.closeInvitations", "Kapat"},
        {"en", "duel.openInvitations", "Open"},
        {"en", "duel.closeInvitations", "Close"},
        {"tr", "duel.wonExact", "{seconds} saniyede tam sonuca ulaştın!"},
        {"tr", "duel.wonClose", "<color=orange>{distance}</color> yaklaşık sonuç bularak kazandın!"},
        {"tr", "duel.ownClose", "{distance} yaklaşık!"},
        {"tr", "duel.noResult", "Sonuç yok!"},
        {"tr", "duel.opponentClose", "Rakibin <color=orange>{distance}</color> yaklaşık sonuç buldu!"},
        {"tr", "duel.opponentExact", "Rakibin {seconds} saniyede tam sonuca ulaştı!"},
        {"tr", "level.title", "Level {level}"},
        {"en", "level.title", "Level {level}"},
        {"es", "level.title", "Nivel {level}"},
        {"tr", "board.nextPuzzle", "{n}. soru"},
        {"en", "board.nextPuzzle", "Question {n}"},
        {"es", "board.nextPuzzle", "Pregunta {n}"},
        {"tr", "board.nextSeriesPuzzle", "{n}. Soru"},
        {"tr", "answer.questionNo", "{n}. soru"},
        {"en", "answer.questionNo", "Question {n}"},
        {"tr", "answer.seconds", "{seconds} Saniye."},
        {"tr", "boards.noRank", "Henüz sıralamaya giremediniz."},
        {"tr", "boards.timed", "100 Saniyede En İyiler"},
        {"es", "boards.timed", "Los mejores de 100 seg."},
        {"tr", "boards.five", "5 Soruda En İyiler"},
        {"es", "boards.five", "Los mejores de 5 preguntas"},
        {"tr", "boards.best", "En Başarılı Oyuncular"},
        {"en", "boards.best", "Best Players of The Game"},
        {"es", "boards.best", "Los mejores jugadores"},
        {"tr", "boards.duels", "Düelloda En İyiler"},
        {"en", "boards.duels", "Best Players of The Duels"},
        {"es", "boards.duels", "Los mejores de los duelos"},
        {"tr", "boards.levels", "En Yüksek Leveller"},
        {"en", "boards.levels", "Highest Level Players"},
        {"es", "boards.levels", "Jugadores de alto nivel"},
    };
    for (const texts::Language& l : texts::kLanguages) {
        const engine::Catalog c = load(l.code);
        for (const Case& k : cases)
            if (l.code == k.code) {
                ASSERT_TRUE(c.has(k.key)) << l.code << " " << k.key;
                const engine::Catalog::Entry& e = *c.entry(k.key);
                EXPECT_EQ(e.forms.at(0), k.text) << l.code << " " << k.key;
            }
    }
}

}  // namespace
