#pragma once
// Build settings of the advertising client: the application and ad-unit identifiers. The offline
// house-advert client accepts any value; a store build replaces these with the network's own.
namespace advert_settings {

inline constexpr const char* kApplicationId = "tebrun-house";
inline constexpr const char* kInterstitialUnit = "tebrun-house-interstitial";  // the player component's
inline constexpr const char* kRewardedUnit = "tebrun-house-rewarded";
inline constexpr const char* kServiceInterstitialUnit = "tebrun-house-between-levels";  // ReklamScript.interstitialID

}  // namespace advert_settings
