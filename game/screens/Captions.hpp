#pragma once
// Texts of the layout itself (menu captions, button labels, panel titles) in the three languages
// of the main screens. Every text the game writes at run time comes from the components.
//
// Each language is one table keyed by field name. A Caption has no empty default, so a table that
// leaves a text out does not build; a new text is a new field and a line in each table.
#include <string_view>

namespace screens {

enum class Lang { Tr = 0, En = 1, Es = 2 };  // the screen's sceneNo

// One layout text; reads as the string_view it holds.
struct Caption {
    constexpr Caption(const char* s) : text(s) {}  // NOLINT: implicit on purpose, tables are literals
    constexpr operator std::string_view() const { return text; }
    std::string_view text;
};

struct Captions {
    Caption title;
    Caption subtitle;
    Caption levels;
    Caption practice;
    Caption fiveSeries;
    Caption timedSeries;
    Caption settings;
    Caption back;
    Caption menu;
    // Practice
    Caption chooseDifficulty;
    Caption easy, normal, hard;  // shown beside the component's own difficulty names
    Caption getReady;
    Caption answerRound;  // the answer-choice round's entry
    // Board
    Caption clear;
    Caption solution;
    Caption target;
    Caption timeLeft;
    Caption undo;  // undo last move
    Caption hint;
    Caption hintCost;  // the settings line: what a hint costs
    Caption costStar, costLife;
    Caption noStars, hintNoLives, nothingCloser;  // on the hint's row
    // Daily puzzles
    Caption daily;         // the menu entry and the panel's title
    Caption dailyToday;    // today's set
    Caption dailyArchive;  // earlier days, without points
    Caption dailyPlay;
    Caption dailyPlayed;                                             // today's set is played
    Caption dailySent, dailyAlreadyIn, dailyNotSent, dailyNoPoints;  // the end panel's status
    Caption dailyEndArchive;                                         // the end panel's title for an archive day
    Caption dailyBoard, dailyBoardEmpty, dailyNoRank;  // the day's daily board: heading, none yet, no own result
    Caption copy;                                      // the share text to the clipboard
    Caption copied;
    // Statistics
    Caption stats, statsPlayed, duels, statsExact, statsAverage, statsBest, statsStreak, statsHistogram;
    // Results
    Caption won;
    Caption wonLine;
    Caption lost;
    Caption lostLine;
    Caption again;
    Caption levelDone;
    Caption levelDoneLine;
    Caption nextLevel;
    Caption levelMap;
    Caption timeUp;
    Caption timeUpLine;
    Caption retry;
    Caption wellDone;
    // Level map and level panel
    Caption page;
    Caption start;
    // Five-puzzle series
    Caption seriesPoints;
    Caption seriesTotal;
    Caption seriesDistance;
    Caption seriesEnd;
    Caption rank;
    Caption nextPuzzle;
    // Timed series
    Caption extendTitle;
    Caption extendLine;
    Caption extendYes;
    Caption extendNo;
    Caption solved;
    Caption correct;
    // Lives
    Caption lives;
    Caption noLives;
    Caption noLivesLine;
    Caption ok;
    // Settings
    Caption effects;
    Caption music;
    Caption sound;
    Caption soundOn;
    Caption soundOff;
    Caption language;
    Caption close;
    // Start, sign-up and sign-in, offline
    Caption play;
    Caption autoSignInOn;
    Caption autoSignInOff;
    Caption turnOff;
    Caption quit;
    Caption signUp;
    Caption signIn;
    Caption playOffline;
    Caption userName;
    Caption password;
    Caption country;
    Caption chooseCountry;
    Caption autoSignIn;
    Caption offlineTitle;
    Caption offlineLine;
    Caption unreachable;
    Caption connecting;
    Caption warning;
    // Game panel, profile, title, update
    Caption profile;
    Caption overallPoints;
    Caption levelPoints;
    Caption duelPoints;
    Caption noTitle;
    Caption noTitleLine;
    Caption newVersion;
    // Duels
    Caption duel;
    Caption onlinePlayers;
    Caption refresh;
    Caption inviteTitle;
    Caption invite;
    Caption waitingAnswer;
    Caption declined;
    Caption declinedLine;
    Caption invitedLine;
    Caption accept;
    Caption decline;
    Caption duelStarts;
    Caption against;
    Caption waitingOpponent;
    Caption waitingOpponentLine;
    Caption duelWon;
    Caption duelLost;
    Caption duelDrawn;
    Caption duelDrawnLine;
    Caption leaveTitle;
    Caption leaveDuel;
    Caption leaveOther;
    Caption leave;
    Caption stay;
    // Main panel: boards, achievements, daily rewards
    Caption boards;
    Caption achievements;
    Caption dailyReward;
    Caption dailyRewardLine;
    Caption yesterdayWinner;
    Caption yesterdayWinnerLine;
    // Leaderboard screen: the five tabs, the other boards and their headings
    Caption tabLevels, tabBest, tabDuels, tabTimed, tabFive;
    Caption allTime, today, yesterday, titles, points;
    Caption headingAllTime, headingToday, headingYesterday, headingTitles, headingPoints;
    // Achievements
    Caption viewDaily, viewLevels, viewPoints, viewStars;
    Caption dailyStars, dailyVideo, yesterdayLeader;
    Caption fromLevel;  // "Level 11+" of a star rank, before the number
    Caption newAchievement;
    Caption levelsFinished;
};

inline constexpr Captions kTurkish{
    .title = "TEBRUN",
    .subtitle = "Sayılarla hedefe ulaş!",
    .levels = "Bölümler",
    .practice = "Alıştırma",
    .fiveSeries = "5 Soru",
    .timedSeries = "100 Saniye",
    .settings = "Ayarlar",
    .back = "Geri",
    .menu = "Menü",
    .chooseDifficulty = "Zorluk seç",
    .easy = "Kolay",
    .normal = "Normal",
    .hard = "Zor",
    .getReady = "Hazır ol…",
    .answerRound = "Dörtlü: 4 şık",
    .clear = "Sil",
    .solution = "Çözüm",
    .target = "HEDEF",
    .timeLeft = "Süre",
    .undo = "↶ Geri al",
    .hint = "İpucu",
    .hintCost = "İpucu bedeli",
    .costStar = "★ Yıldız",
    .costLife = "♥ Can",
    .noStars = "Yıldız yok",
    .hintNoLives = "Can yok",
    .nothingCloser = "Daha yakın yok",
    .daily = "Günün Bulmacaları",
    .dailyToday = "Bugün",
    .dailyArchive = "Arşiv (puansız)",
    .dailyPlay = "Oyna",
    .dailyPlayed = "oynandı",
    .dailySent = "Günün tablosuna yazıldı",
    .dailyAlreadyIn = "Bugünün sonucu zaten var",
    .dailyNotSent = "Çevrimdışı: tabloya yazılmadı",
    .dailyNoPoints = "Arşiv: puan yok",
    .dailyEndArchive = "Arşiv",
    .dailyBoard = "Günün Bulmacaları tablosu",
    .dailyBoardEmpty = "Henüz sonuç yok",
    .dailyNoRank = "Senin sonucun yok",
    .copy = "Kopyala",
    .copied = "Kopyalandı",
    .stats = "İstatistikler",
    .statsPlayed = "Bitirilen bulmacalar",
    .duels = "Düello",
    .statsExact = "Tam isabet",
    .statsAverage = "Ortalama uzaklık",
    .statsBest = "En iyi puanlar",
    .statsStreak = "Günlük seri (şimdi / en iyi)",
    .statsHistogram = "Uzaklıklar",
    .won = "Tebrikler!",
    .wonLine = "Hedefe ulaştın.",
    .lost = "Süre doldu",
    .lostLine = "Bir dahaki sefere!",
    .again = "Yeni soru",
    .levelDone = "Bölüm tamam!",
    .levelDoneLine = "+1 hak kazandın.",
    .nextLevel = "Sonraki bölüm",
    .levelMap = "Bölümler",
    .timeUp = "Süre doldu",
    .timeUpLine = "Bölüm baştan başlayacak.",
    .retry = "Tekrar dene",
    .wellDone = "Doğru!",
    .page = "Sayfa",
    .start = "Başla",
    .seriesPoints = "Puan",
    .seriesTotal = "Toplam",
    .seriesDistance = "Yaklaşık",
    .seriesEnd = "Seri bitti",
    .rank = "Sıra",
    .nextPuzzle = "Sıradaki soru",
    .extendTitle = "Süre doldu",
    .extendLine = "Bir hak karşılığında +30 saniye?",
    .extendYes = "+30 sn",
    .extendNo = "Bitir",
    .solved = "Çözülen",
    .correct = "Doğru!",
    .lives = "Hak",
    .noLives = "Hakkın kalmadı",
    .noLivesLine = "Kısa bir reklam izle, 10 hak kazan.",
    .ok = "Tamam",
    .effects = "Efekt",
    .music = "Müzik",
    .sound = "Ses",
    .soundOn = "Açık",
    .soundOff = "Kapalı",
    .language = "Dil",
    .close = "Kapat",
    .play = "▶ Oyna",
    .autoSignInOn = "Otomatik giriş açık",
    .autoSignInOff = "Otomatik giriş kapalı",
    .turnOff = "Kapat",
    .quit = "Çıkış",
    .signUp = "Kayıt ol",
    .signIn = "Giriş yap",
    .playOffline = "Çevrimdışı oyna",
    .userName = "Kullanıcı adı",
    .password = "Şifre",
    .country = "Ülke",
    .chooseCountry = "Ülkeni seç",
    .autoSignIn = "Otomatik giriş",
    .offlineTitle = "Çevrimdışı",
    .offlineLine = "Bağlantı olmadan alıştırma oynayabilirsin.",
    .unreachable = "Oyun sunucusuna ulaşılamıyor.",
    .connecting = "Bağlanıyor…",
    .warning = "Uyarı",
    .profile = "Profil",
    .overallPoints = "Toplam puan",
    .levelPoints = "Bölüm puanı",
    .duelPoints = "Düello puanı",
    .noTitle = "Unvan seçilmedi",
    .noTitleLine = "Başarı puanı topladıkça unvan kazanırsın.",
    .newVersion = "Yeni sürüm var",
    .duel = "Düello",
    .onlinePlayers = "Çevrimiçi oyuncular",
    .refresh = "↻ Yenile",
    .inviteTitle = "Düello daveti",
    .invite = "Davet et",
    .waitingAnswer = "Cevap bekleniyor…",
    .declined = "Davet kabul edilmedi",
    .declinedLine = "Başka bir oyuncu seçebilirsin.",
    .invitedLine = "seni düelloya çağırıyor!",
    .accept = "Kabul et",
    .decline = "Reddet",
    .duelStarts = "Düello başlıyor!",
    .against = "Rakibin",
    .waitingOpponent = "Rakip bekleniyor…",
    .waitingOpponentLine = "Sonuç rakibinden gelecek.",
    .duelWon = "Kazandın!",
    .duelLost = "Kaybettin",
    .duelDrawn = "Berabere",
    .duelDrawnLine = "Düello puanları değişmedi.",
    .leaveTitle = "Çıkılsın mı?",
    .leaveDuel = "Düello biter; sonucu rakibin belirler.",
    .leaveOther = "Bu oyun biter.",
    .leave = "Çık",
    .stay = "Devam et",
    .boards = "Sıralama",
    .achievements = "Başarılar",
    .dailyReward = "Günlük ödül",
    .dailyRewardLine = "Bugünün 100 yıldızı senin!",
    .yesterdayWinner = "Dünün birincisi",
    .yesterdayWinnerLine = "Dün günün en iyisi sendin!",
    .tabLevels = "Bölüm",
    .tabBest = "En İyi",
    .tabDuels = "Düello",
    .tabTimed = "100 sn",
    .tabFive = "5 Soru",
    .allTime = "Genel",
    .today = "Bugün",
    .yesterday = "Dün",
    .titles = "Unvan",
    .points = "Puan",
    .headingAllTime = "Tüm Zamanların En İyileri",
    .headingToday = "Bugünün En İyileri",
    .headingYesterday = "Dünün En İyileri",
    .headingTitles = "Unvanlar",
    .headingPoints = "Başarı Puanları",
    .viewDaily = "Bugün",
    .viewLevels = "Bölüm",
    .viewPoints = "Puan",
    .viewStars = "Yıldız",
    .dailyStars = "Günlük yıldızlar",
    .dailyVideo = "Günlük video",
    .yesterdayLeader = "Dünün birincisi",
    .fromLevel = "Bölüm",
    .newAchievement = "Yeni başarı!",
    .levelsFinished = "Biten bölüm",
};

inline constexpr Captions kEnglish{
    .title = "TEBRUN",
    .subtitle = "Reach the target with numbers!",
    .levels = "Levels",
    .practice = "Practice",
    .fiveSeries = "5 Puzzles",
    .timedSeries = "100 Seconds",
    .settings = "Settings",
    .back = "Back",
    .menu = "Menu",
    .chooseDifficulty = "Choose difficulty",
    .easy = "Easy",
    .normal = "Normal",
    .hard = "Hard",
    .getReady = "Get ready…",
    .answerRound = "Four choices",
    .clear = "Clear",
    .solution = "Solution",
    .target = "TARGET",
    .timeLeft = "Time",
    .undo = "↶ Undo",
    .hint = "Hint",
    .hintCost = "A hint costs",
    .costStar = "★ Star",
    .costLife = "♥ Life",
    .noStars = "No stars",
    .hintNoLives = "No lives",
    .nothingCloser = "None closer",
    .daily = "Daily Puzzles",
    .dailyToday = "Today",
    .dailyArchive = "Archive (no points)",
    .dailyPlay = "Play",
    .dailyPlayed = "played",
    .dailySent = "On today's board",
    .dailyAlreadyIn = "Today's result is in already",
    .dailyNotSent = "Offline: not on the board",
    .dailyNoPoints = "Archive: no points",
    .dailyEndArchive = "Archive",
    .dailyBoard = "Daily Puzzles board",
    .dailyBoardEmpty = "No results yet",
    .dailyNoRank = "No result of yours",
    .copy = "Copy",
    .copied = "Copied",
    .stats = "Statistics",
    .statsPlayed = "Puzzles finished",
    .duels = "Duels",
    .statsExact = "Exact hits",
    .statsAverage = "Average distance",
    .statsBest = "Best scores",
    .statsStreak = "Daily streak (now / best)",
    .statsHistogram = "Distances",
    .won = "Well done!",
    .wonLine = "You hit the target.",
    .lost = "Time's up",
    .lostLine = "Better luck next time!",
    .again = "New puzzle",
    .levelDone = "Level complete!",
    .levelDoneLine = "You earned +1 life.",
    .nextLevel = "Next level",
    .levelMap = "Levels",
    .timeUp = "Time's up",
    .timeUpLine = "The level starts over.",
    .retry = "Try again",
    .wellDone = "Correct!",
    .page = "Page",
    .start = "Start",
    .seriesPoints = "Points",
    .seriesTotal = "Total",
    .seriesDistance = "Off by",
    .seriesEnd = "Series over",
    .rank = "Rank",
    .nextPuzzle = "Next puzzle",
    .extendTitle = "Time's up",
    .extendLine = "+30 seconds for one life?",
    .extendYes = "+30 s",
    .extendNo = "Finish",
    .solved = "Solved",
    .correct = "Correct!",
    .lives = "Lives",
    .noLives = "No lives left",
    .noLivesLine = "Watch a short advert and get 10 lives.",
    .ok = "OK",
    .effects = "Effects",
    .music = "Music",
    .sound = "Sound",
    .soundOn = "On",
    .soundOff = "Off",
    .language = "Language",
    .close = "Close",
    .play = "▶ Play",
    .autoSignInOn = "Automatic sign-in on",
    .autoSignInOff = "Automatic sign-in off",
    .turnOff = "Turn off",
    .quit = "Quit",
    .signUp = "Sign up",
    .signIn = "Sign in",
    .playOffline = "Play offline",
    .userName = "User name",
    .password = "Password",
    .country = "Country",
    .chooseCountry = "Choose your country",
    .autoSignIn = "Sign in automatically",
    .offlineTitle = "Offline",
    .offlineLine = "Without a connection you can play practice.",
    .unreachable = "The game server cannot be reached.",
    .connecting = "Connecting…",
    .warning = "Warning",
    .profile = "Profile",
    .overallPoints = "Overall points",
    .levelPoints = "Level points",
    .duelPoints = "Duel points",
    .noTitle = "No title chosen",
    .noTitleLine = "Titles come with achievement points.",
    .newVersion = "A new version is out",
    .duel = "Duel",
    .onlinePlayers = "Players online",
    .refresh = "↻ Refresh",
    .inviteTitle = "Duel invitation",
    .invite = "Invite",
    .waitingAnswer = "Waiting for an answer…",
    .declined = "Not accepted",
    .declinedLine = "You can pick another player.",
    .invitedLine = "challenges you to a duel!",
    .accept = "Accept",
    .decline = "Decline",
    .duelStarts = "The duel begins!",
    .against = "Against",
    .waitingOpponent = "Waiting for your opponent…",
    .waitingOpponentLine = "The result comes from their game.",
    .duelWon = "You won!",
    .duelLost = "You lost",
    .duelDrawn = "A draw",
    .duelDrawnLine = "Duel points stay as they were.",
    .leaveTitle = "Leave?",
    .leaveDuel = "The duel ends; your opponent decides it.",
    .leaveOther = "This game ends.",
    .leave = "Leave",
    .stay = "Stay",
    .boards = "Boards",
    .achievements = "Achievements",
    .dailyReward = "Daily reward",
    .dailyRewardLine = "Today's 100 stars are yours!",
    .yesterdayWinner = "Yesterday's leader",
    .yesterdayWinnerLine = "You were the best of yesterday!",
    .tabLevels = "Levels",
    .tabBest = "Best",
    .tabDuels = "Duels",
    .tabTimed = "100 s",
    .tabFive = "5 Puzzles",
    .allTime = "All time",
    .today = "Today",
    .yesterday = "Yesterday",
    .titles = "Titles",
    .points = "Points",
    .headingAllTime = "Best of All Time",
    .headingToday = "Today's Best",
    .headingYesterday = "Yesterday's Best",
    .headingTitles = "Titles",
    .headingPoints = "Achievement Points",
    .viewDaily = "Today",
    .viewLevels = "Levels",
    .viewPoints = "Points",
    .viewStars = "Stars",
    .dailyStars = "Daily stars",
    .dailyVideo = "Daily video",
    .yesterdayLeader = "Yesterday's leader",
    .fromLevel = "Level",
    .newAchievement = "New achievement!",
    .levelsFinished = "Levels finished",
};

inline constexpr Captions kSpanish{
    .title = "TEBRUN",
    .subtitle = "¡Llega al objetivo con números!",
    .levels = "Niveles",
    .practice = "Práctica",
    .fiveSeries = "5 Preguntas",
    .timedSeries = "100 Segundos",
    .settings = "Ajustes",
    .back = "Atrás",
    .menu = "Menú",
    .chooseDifficulty = "Elige la dificultad",
    .easy = "Fácil",
    .normal = "Normal",
    .hard = "Difícil",
    .getReady = "¡Prepárate!",
    .answerRound = "Cuatro opciones",
    .clear = "Borrar",
    .solution = "Solución",
    .target = "OBJETIVO",
    .timeLeft = "Tiempo",
    .undo = "↶ Deshacer",
    .hint = "Pista",
    .hintCost = "Una pista cuesta",
    .costStar = "★ Estrella",
    .costLife = "♥ Vida",
    .noStars = "Sin estrellas",
    .hintNoLives = "Sin vidas",
    .nothingCloser = "Nada más cerca",
    .daily = "Retos del Día",
    .dailyToday = "Hoy",
    .dailyArchive = "Archivo (sin puntos)",
    .dailyPlay = "Jugar",
    .dailyPlayed = "jugado",
    .dailySent = "En la tabla de hoy",
    .dailyAlreadyIn = "Ya tienes el resultado de hoy",
    .dailyNotSent = "Sin conexión: no va a la tabla",
    .dailyNoPoints = "Archivo: sin puntos",
    .dailyEndArchive = "Archivo",
    .dailyBoard = "Tabla de Retos del Día",
    .dailyBoardEmpty = "Aún no hay resultados",
    .dailyNoRank = "No tienes resultado",
    .copy = "Copiar",
    .copied = "Copiado",
    .stats = "Estadísticas",
    .statsPlayed = "Retos terminados",
    .duels = "Duelos",
    .statsExact = "Aciertos exactos",
    .statsAverage = "Distancia media",
    .statsBest = "Mejores puntos",
    .statsStreak = "Racha diaria (ahora / mejor)",
    .statsHistogram = "Distancias",
    .won = "¡Muy bien!",
    .wonLine = "Llegaste al objetivo.",
    .lost = "Se acabó el tiempo",
    .lostLine = "¡Suerte la próxima vez!",
    .again = "Nueva pregunta",
    .levelDone = "¡Nivel superado!",
    .levelDoneLine = "Ganaste +1 vida.",
    .nextLevel = "Siguiente nivel",
    .levelMap = "Niveles",
    .timeUp = "Se acabó el tiempo",
    .timeUpLine = "El nivel vuelve a empezar.",
    .retry = "Reintentar",
    .wellDone = "¡Correcto!",
    .page = "Página",
    .start = "Empezar",
    .seriesPoints = "Puntos",
    .seriesTotal = "Total",
    .seriesDistance = "A",
    .seriesEnd = "Serie terminada",
    .rank = "Puesto",
    .nextPuzzle = "Siguiente pregunta",
    .extendTitle = "Se acabó el tiempo",
    .extendLine = "¿+30 segundos por una vida?",
    .extendYes = "+30 s",
    .extendNo = "Terminar",
    .solved = "Resueltas",
    .correct = "¡Correcto!",
    .lives = "Vidas",
    .noLives = "No te quedan vidas",
    .noLivesLine = "Mira un anuncio corto y gana 10 vidas.",
    .ok = "Vale",
    .effects = "Efectos",
    .music = "Música",
    .sound = "Sonido",
    .soundOn = "Sí",
    .soundOff = "No",
    .language = "Idioma",
    .close = "Cerrar",
    .play = "▶ Jugar",
    .autoSignInOn = "Inicio automático activado",
    .autoSignInOff = "Inicio automático desactivado",
    .turnOff = "Desactivar",
    .quit = "Salir",
    .signUp = "Registrarse",
    .signIn = "Iniciar sesión",
    .playOffline = "Jugar sin conexión",
    .userName = "Nombre de usuario",
    .password = "Contraseña",
    .country = "País",
    .chooseCountry = "Elige tu país",
    .autoSignIn = "Iniciar sesión automáticamente",
    .offlineTitle = "Sin conexión",
    .offlineLine = "Sin conexión puedes jugar la práctica.",
    .unreachable = "No se puede conectar con el servidor del juego.",
    .connecting = "Conectando…",
    .warning = "Aviso",
    .profile = "Perfil",
    .overallPoints = "Puntos totales",
    .levelPoints = "Puntos de nivel",
    .duelPoints = "Puntos de duelo",
    .noTitle = "Ningún título elegido",
    .noTitleLine = "Los títulos llegan con los puntos de logro.",
    .newVersion = "Hay una nueva versión",
    .duel = "Duelo",
    .onlinePlayers = "Jugadores en línea",
    .refresh = "↻ Actualizar",
    .inviteTitle = "Invitación a duelo",
    .invite = "Invitar",
    .waitingAnswer = "Esperando respuesta…",
    .declined = "No aceptada",
    .declinedLine = "Puedes elegir a otro jugador.",
    .invitedLine = "¡te reta a un duelo!",
    .accept = "Aceptar",
    .decline = "Rechazar",
    .duelStarts = "¡Empieza el duelo!",
    .against = "Contra",
    .waitingOpponent = "Esperando al rival…",
    .waitingOpponentLine = "El resultado llega de su partida.",
    .duelWon = "¡Ganaste!",
    .duelLost = "Perdiste",
    .duelDrawn = "Empate",
    .duelDrawnLine = "Los puntos de duelo no cambian.",
    .leaveTitle = "¿Salir?",
    .leaveDuel = "El duelo termina; lo decide tu rival.",
    .leaveOther = "Esta partida termina.",
    .leave = "Salir",
    .stay = "Seguir",
    .boards = "Ranking",
    .achievements = "Logros",
    .dailyReward = "Premio diario",
    .dailyRewardLine = "¡Las 100 estrellas de hoy son tuyas!",
    .yesterdayWinner = "Líder de ayer",
    .yesterdayWinnerLine = "¡Fuiste el mejor de ayer!",
    .tabLevels = "Niveles",
    .tabBest = "Mejores",
    .tabDuels = "Duelos",
    .tabTimed = "100 s",
    .tabFive = "5 Preg.",
    .allTime = "Histórico",
    .today = "Hoy",
    .yesterday = "Ayer",
    .titles = "Títulos",
    .points = "Puntos",
    .headingAllTime = "Los mejores de siempre",
    .headingToday = "Los mejores de hoy",
    .headingYesterday = "Los mejores de ayer",
    .headingTitles = "Títulos",
    .headingPoints = "Puntos de logro",
    .viewDaily = "Hoy",
    .viewLevels = "Niveles",
    .viewPoints = "Puntos",
    .viewStars = "Estrellas",
    .dailyStars = "Estrellas diarias",
    .dailyVideo = "Vídeo diario",
    .yesterdayLeader = "Líder de ayer",
    .fromLevel = "Nivel",
    .newAchievement = "¡Nuevo logro!",
    .levelsFinished = "Niveles superados",
};

inline constexpr const Captions& captions(Lang lang) {
    return lang == Lang::En ? kEnglish : lang == Lang::Es ? kSpanish : kTurkish;
}

}  // namespace screens
