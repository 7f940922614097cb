#pragma once
// Starting values of the player profile: what RegisterPlayer holds before a save file or a
// backend reply has set a field. Every other component relies on these, so they live here only.

#include <string_view>

namespace profile_start {

// Lives before the session start downloads the account balance; also a new account's lives (the
// server's default --starting-lives), since a new account's profile is not downloaded.
inline constexpr int kLives = 5;

// Below the first title band ("Sulvek") the title rule leaves these untouched, so they are the
// multiplier of every round score until a band is reached: 10/10, the plain score.
inline constexpr int kTitleLevel = 0;       // Seviye: no title band reached
inline constexpr int kMultiplier = 10;      // SeviyeKatsayısı = Seviye + 10
inline constexpr int kMultiplierBase = 10;  // SeviyeKatsayısı2: a divisor, never 0
inline constexpr std::string_view kTitleName = "Sulvek";

// The level path starts at level 1 (star rank 1, page 0 of the map).
inline constexpr int kPlayerLevel = 1;
inline constexpr int kStarRank = 1;

// Volumes are linear gains from kVolumeMin to kVolumeMax; the mixer gets the slider value unchanged.
inline constexpr float kVolumeMin = 0.0f;
inline constexpr float kVolumeMax = 1.0f;
inline constexpr float kEffectsVolume = 1.0f;  // ses, mixer parameter "vSes"
inline constexpr float kMusicVolume = 0.8f;    // mus, mixer parameter "vMus"

// Duel invitations are accepted and the player is free until a duel or the setting says otherwise.
inline constexpr bool kDuelOnOff = true;
inline constexpr bool kDuelAvailable = true;

// Automatic sign-in is on until the player turns it off: the play button then signs in with the
// credentials a sign-up or sign-in stored (the password protected), as a player expects after a
// restart. With nothing stored yet it opens the forms.
inline constexpr bool kAutoSignIn = true;

}  // namespace profile_start
