#include "game/screens/Partners.hpp"

#include "game/play/Soal.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/audioManager.hpp"
#include "game/screens/Style.hpp"

namespace screens {

Partners buildPartners(engine::Runtime& rt, Lang lang, const Config& config) {
    using style::object;
    // Components start in the order they are added: the volume component comes first, since the
    // player component puts the volumes on the sliders when it starts.
    engine::GameObject& volumes = object(rt, nullptr, "audioManager", engine::Rect{});
    engine::GameObject& player = object(rt, nullptr, "GameController", engine::Rect{});
    engine::GameObject& core = object(rt, nullptr, "Core", engine::Rect{});
    engine::GameObject& levels = object(rt, nullptr, "LevelManager", engine::Rect{});
    player.setTag("GameController");
    core.setTag("Core");
    levels.setTag("LevelManager");

    Partners p;
    p.volumes = &volumes.addComponent<audioManager>();
    p.player = &player.addComponent<RegisterPlayer>();
    p.soal = &core.addComponent<Soal>();
    p.soal->filePath = config.puzzleFileUrl;  // a failed transfer falls back, logged, to the shipped file
    p.levels = &levels.addComponent<levelManager>();
    p.levelsObject = levels.ref();
    p.player->sceneNo = static_cast<int>(lang);
    return p;
}

}  // namespace screens
