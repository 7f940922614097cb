#pragma once
// The game's named screens: the first-screen routers and one main screen per language, all
// main screens made by one builder whose parameter is the language.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Runtime.hpp"
#include "game/screens/Captions.hpp"
#include "game/screens/LevelTable.hpp"
#include "platform/backend/Client.hpp"

namespace screens {

// Store pages the link buttons open: settings of the game (assets/links.json), not part of the
// program. An empty address opens nothing.
struct StoreLinks {
    std::string rating;        // this game's page, where a player rates it
    std::string siblingGame;   // the page of a sibling game
    std::string update;        // the page the update button opens
    std::string contactEmail;  // the address a tip of the news ticker gives (not a link, a setting beside them)
};
// Reads {"rating": "...", "siblingGame": "...", "update": "...", "contactEmail": "..."}; a
// missing key stays empty, a
// broken document gives no links and the reason in *error.
StoreLinks parseStoreLinks(std::string_view json, std::string* error = nullptr);

// When the adverts between games show (the interstitial service's caller).
struct AdvertPolicy {
    int interstitialEveryLevels{3};  // after every N-th finished level of the level path; 0: never
    bool shown{true};                // false: the player chose to play without adverts
};

struct Config {
    LevelTable levels;                        // the 50 levels of the map
    std::string serverUrl;                    // ws://HOST:PORT of the game backend; empty: none given
    std::shared_ptr<backend::Client> client;  // the connection the backend-client holder keeps
    std::string puzzleFileUrl;                // every puzzle file read from this web address; empty: the shipped files
    StoreLinks links;                         // the store pages of the link buttons
    AdvertPolicy adverts;                     // interstitials between games
};

// The screen the player loads first.
extern const char* const kFirstScreen;

// Screen names of the main screens, by language.
const char* mainScreenName(Lang lang);

// The level table the game falls back on when assets/levels.json cannot be used.
LevelTable builtInLevelTable();

// Registers every screen with the runtime's screen registry.
void registerScreens(engine::Runtime& rt, Config config);

// Builds the main screen of one language into the runtime (what the registered builders call).
void buildMainScreen(engine::Runtime& rt, Lang lang, const Config& config);

}  // namespace screens
