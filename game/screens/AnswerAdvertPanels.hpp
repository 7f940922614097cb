#pragma once
// The adverts of the answer round's screen: the start offer over the ladder page (doubled stars
// for an advert, the joker, do not show again), the joker panel on the question page, the mark of
// doubled stars, the warning when the second chance's backend call fails, and the rating prompt.
// AnswerScreen wires what moves between the round's panels.
#include <memory>

#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/AdvertService.hpp"
#include "game/screens/AnswerPanels.hpp"
#include "game/screens/HouseAdvertPanel.hpp"
#include "game/screens/RatingPanel.hpp"

class GirişReklam;
class Soal;
class VideoGöster;
class giriş2xpanelManager;
class ikinciŞansAl;
class ikincişansPanelManager;

namespace screens {

// The joker: two wrong choices of the question on show go, once.
class AnswerJoker : public engine::Component {
public:
    engine::Ref<Soal> soal;
    engine::ObjectRef choices;  // "Şıklar"
    engine::ObjectRef panel;    // "jokerPanel": gone once used

    void use();
};

struct AnswerAdverts {
    AdvertService service;
    engine::ObjectRef offer;  // "giriş2xpanel": the start offer
    engine::ObjectRef offerWatch, offerTickBox, offerTick, offerJoker, offerClose;
    engine::Ref<engine::Text> offerStatus;
    engine::ObjectRef jokerPanel;   // on the question page, after the joker was taken
    engine::ObjectRef doubledMark;  // on the ladder page while the stars count double
    engine::ObjectRef warning;      // "uyarıPanel3"
    engine::ObjectRef warningOk;
    RatingPanel rating;
    HouseAdvertPanel houseAdvert;  // built last: over everything

    engine::Ref<giriş2xpanelManager> offerManager;
    engine::Ref<GirişReklam> offerChoice;  // on the pause panel's switch
    engine::Ref<VideoGöster> doubleVideo, chanceVideo;
    engine::Ref<ikinciŞansAl> chanceDay;
    engine::Ref<ikincişansPanelManager> chanceClose;
    engine::Ref<AnswerJoker> joker;
    std::shared_ptr<int> starFactor = std::make_shared<int>(1);  // 2 once the doubling advert was watched
};

// The offer, joker and warning panels; call after the round's own panels. The rating prompt and
// the house advert go on top of everything: call buildAnswerOverlays last.
AnswerAdverts buildAnswerAdverts(PanelContext& ctx, const LadderPanel& ladder, const QuestionPanel& question,
                                 AnswerDialogs& dialogs);
void buildAnswerOverlays(PanelContext& ctx, AnswerAdverts& a, const AnswerDialogs& dialogs);

}  // namespace screens
