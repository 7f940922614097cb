#pragma once
// The interstitial service: one object for the whole process (the first service component
// becomes it and survives screen loads; a later one removes itself), with an interstitial kept
// loaded and request time-outs. Static operations, callable from anywhere, all return at once:
//
//   if (ReklamScript::InterstitialHazirMi()) ...   // loaded now?
//   ReklamScript::InsterstitialGoster();           // now, or within 2.5 s if it loads by then
//
// Every time of the service is real time since start-up, so a stopped game clock does not hold
// its waits.
#include <memory>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "platform/ads/Advertising.hpp"

class ReklamScript : public engine::Component {
public:
    static constexpr double kRequestSeconds = 10.0;  // an unanswered load request counts as timed out
    static constexpr double kShowWaitSeconds = 2.5;  // a show waits this long for a load

    inline static engine::Ref<ReklamScript> instance;  // the single service object

    std::string interstitialID;  // ad unit of the service's interstitial; empty: the service is off
    std::shared_ptr<ads::Interstitial> interstitialReklam;
    double interstitialIstekTimeoutZamani{0};  // real time after which the last load has timed out

    void awake() override;
    void start() override;
    void onDestroy() override;

    void InterstitialReklamYukle();  // a new interstitial, loading

    static bool InterstitialHazirMi();   // the service has an interstitial and it is loaded
    static void InterstitialReklamAl();  // a new request, unless a loaded one is waiting
    static void InsterstitialGoster();   // shows it now, or within 2.5 s if it loads by then

private:
    engine::Routine showWhenLoaded();  // the show routine
    engine::RoutineHandle showing_;
};
