#pragma once
// A screen's advert services: the interstitial service (ReklamScript, on an object of its own that
// the first screen hands on to the next ones; a later screen's copy removes itself), when the
// interstitials between games show (InterstitialRule), and what the screen does after a rewarded
// video one of its controls asked for (RewardedVideoWatch).
#include <string>

#include "game/screens/Panel.hpp"

class InterstitialRule;
class ReklamScript;
class RewardedVideoWatch;

namespace screens {

struct AdvertService {
    engine::ObjectRef service;  // "ReklamScript"
    engine::Ref<InterstitialRule> rule;
    engine::Ref<RewardedVideoWatch> watch;
    std::string noAdvert;  // what a press that found no video says: none ready, or adverts off
};

AdvertService buildAdvertService(PanelContext& ctx);

}  // namespace screens
