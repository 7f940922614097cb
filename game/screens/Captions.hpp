#pragma once
// Texts of the layout itself (menu captions, button labels, panel titles) in the three languages
// of the main screens. Every text the game writes at run time comes from the components.
#include <string_view>

namespace screens {

enum class Lang { Tr = 0, En = 1, Es = 2 };  // the screen's sceneNo

struct Captions {
    std::string_view title;
    std::string_view subtitle;
    std::string_view levels;
    std::string_view practice;
    std::string_view fiveSeries;
    std::string_view timedSeries;
    std::string_view settings;
    std::string_view back;
    std::string_view menu;
    // Practice
    std::string_view chooseDifficulty;
    std::string_view easy, normal, hard;  // shown beside the component's own difficulty names
    std::string_view getReady;
    // Board
    std::string_view clear;
    std::string_view solution;
    std::string_view target;
    std::string_view timeLeft;
    // Results
    std::string_view won;
    std::string_view wonLine;
    std::string_view lost;
    std::string_view lostLine;
    std::string_view again;
    std::string_view levelDone;
    std::string_view levelDoneLine;
    std::string_view nextLevel;
    std::string_view levelMap;
    std::string_view timeUp;
    std::string_view timeUpLine;
    std::string_view retry;
    std::string_view wellDone;
    // Level map and level panel
    std::string_view page;
    std::string_view start;
    // Five-puzzle series
    std::string_view seriesPoints;
    std::string_view seriesTotal;
    std::string_view seriesDistance;
    std::string_view seriesEnd;
    std::string_view rank;
    std::string_view nextPuzzle;
    // Timed series
    std::string_view extendTitle;
    std::string_view extendLine;
    std::string_view extendYes;
    std::string_view extendNo;
    std::string_view solved;
    std::string_view correct;
    // Lives
    std::string_view lives;
    std::string_view noLives;
    std::string_view noLivesLine;
    std::string_view ok;
    // Settings
    std::string_view effects;
    std::string_view music;
    std::string_view sound;
    std::string_view soundOn;
    std::string_view soundOff;
    std::string_view language;
    std::string_view close;
};

inline constexpr Captions kTurkish{
    "TEBRUN",
    "Sayılarla hedefe ulaş!",
    "Bölümler",
    "Alıştırma",
    "5 Soru",
    "100 Saniye",
    "Ayarlar",
    "Geri",
    "Menü",
    "Zorluk seç",
    "Kolay",
    "Normal",
    "Zor",
    "Hazır ol…",
    "Sil",
    "Çözüm",
    "HEDEF",
    "Süre",
    "Tebrikler!",
    "Hedefe ulaştın.",
    "Süre doldu",
    "Bir dahaki sefere!",
    "Yeni soru",
    "Bölüm tamam!",
    "+1 hak kazandın.",
    "Sonraki bölüm",
    "Bölümler",
    "Süre doldu",
    "Bölüm baştan başlayacak.",
    "Tekrar dene",
    "Doğru!",
    "Sayfa",
    "Başla",
    "Puan",
    "Toplam",
    "Yaklaşık",
    "Seri bitti",
    "Sıra",
    "Sıradaki soru",
    "Süre doldu",
    "Bir hak karşılığında +30 saniye?",
    "+30 sn",
    "Bitir",
    "Çözülen",
    "Doğru!",
    "Hak",
    "Hakkın kalmadı",
    "Yeni hak için bir bölüm bitir.",
    "Tamam",
    "Efekt",
    "Müzik",
    "Ses",
    "Açık",
    "Kapalı",
    "Dil",
    "Kapat",
};

inline constexpr Captions kEnglish{
    "TEBRUN",
    "Reach the target with numbers!",
    "Levels",
    "Practice",
    "5 Puzzles",
    "100 Seconds",
    "Settings",
    "Back",
    "Menu",
    "Choose difficulty",
    "Easy",
    "Normal",
    "Hard",
    "Get ready…",
    "Clear",
    "Solution",
    "TARGET",
    "Time",
    "Well done!",
    "You hit the target.",
    "Time's up",
    "Better luck next time!",
    "New puzzle",
    "Level complete!",
    "You earned +1 life.",
    "Next level",
    "Levels",
    "Time's up",
    "The level starts over.",
    "Try again",
    "Correct!",
    "Page",
    "Start",
    "Points",
    "Total",
    "Off by",
    "Series over",
    "Rank",
    "Next puzzle",
    "Time's up",
    "+30 seconds for one life?",
    "+30 s",
    "Finish",
    "Solved",
    "Correct!",
    "Lives",
    "No lives left",
    "Finish a level to earn one.",
    "OK",
    "Effects",
    "Music",
    "Sound",
    "On",
    "Off",
    "Language",
    "Close",
};

inline constexpr Captions kSpanish{
    "TEBRUN",
    "¡Llega al objetivo con números!",
    "Niveles",
    "Práctica",
    "5 Preguntas",
    "100 Segundos",
    "Ajustes",
    "Atrás",
    "Menú",
    "Elige la dificultad",
    "Fácil",
    "Normal",
    "Difícil",
    "¡Prepárate!",
    "Borrar",
    "Solución",
    "OBJETIVO",
    "Tiempo",
    "¡Muy bien!",
    "Llegaste al objetivo.",
    "Se acabó el tiempo",
    "¡Suerte la próxima vez!",
    "Nueva pregunta",
    "¡Nivel superado!",
    "Ganaste +1 vida.",
    "Siguiente nivel",
    "Niveles",
    "Se acabó el tiempo",
    "El nivel vuelve a empezar.",
    "Reintentar",
    "¡Correcto!",
    "Página",
    "Empezar",
    "Puntos",
    "Total",
    "A",
    "Serie terminada",
    "Puesto",
    "Siguiente pregunta",
    "Se acabó el tiempo",
    "¿+30 segundos por una vida?",
    "+30 s",
    "Terminar",
    "Resueltas",
    "¡Correcto!",
    "Vidas",
    "No te quedan vidas",
    "Supera un nivel para ganar una.",
    "Vale",
    "Efectos",
    "Música",
    "Sonido",
    "Sí",
    "No",
    "Idioma",
    "Cerrar",
};

inline constexpr const Captions& captions(Lang lang) {
    return lang == Lang::En ? kEnglish : lang == Lang::Es ? kSpanish : kTurkish;
}

}  // namespace screens
