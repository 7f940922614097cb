#include "game/screens/AdvertService.hpp"

#include "game/ads/AdvertSettings.hpp"
#include "game/ads/InterstitialRule.hpp"
#include "game/ads/ReklamScript.hpp"
#include "game/ads/RewardedVideoWatch.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/Style.hpp"

namespace screens {

AdvertService buildAdvertService(PanelContext& ctx) {
    auto& rt = ctx.rt;
    AdvertService a;
    engine::GameObject& service = style::object(rt, nullptr, "ReklamScript", engine::Rect{});
    service.addComponent<ReklamScript>().interstitialID = advert_settings::kServiceInterstitialUnit;
    a.service = service;
    engine::GameObject& adverts = style::object(rt, nullptr, "adverts", engine::Rect{});
    auto& rule = adverts.addComponent<InterstitialRule>();
    rule.everyLevels = ctx.config.adverts.interstitialEveryLevels;
    a.rule = &rule;
    a.watch = &adverts.addComponent<RewardedVideoWatch>();
    const AdvertCaptions& ac = advertCaptions(ctx.rt, ctx.lang);
    a.noAdvert = ctx.config.adverts.shown ? ac.notReady : ac.advertsOff;
    return a;
}

}  // namespace screens
