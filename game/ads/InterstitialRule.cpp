/*
 * Counts finished level-path games and requests an interstitial at each multiple of everyLevels.
 */
#include "game/ads/InterstitialRule.hpp"

#include "engine/Runtime.hpp"
#include "game/ads/ReklamScript.hpp"
#include "game/play/GameType.hpp"
#include "game/profile/RegisterPlayer.hpp"

void InterstitialRule::start() { player_ = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void InterstitialRule::levelLeft() {
    // Zero must return before the modulo below divides by it.
    if (everyLevels <= 0 || !player_ || player_->gameType != GameType::kLevelPath) return;
    if (++finishedLevels % everyLevels == 0) ReklamScript::InsterstitialGoster();
}
