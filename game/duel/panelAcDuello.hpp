#pragma once
// The online-players list on the duel panel: the first 16 entries of the board "onlinePlayers",
// row k showing rank k + 1 when that player is online; a refresh at most once every 5 s.
#include <array>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class panelAçDüello : public engine::Component {
public:
    static constexpr int kRows = 16;

    // Row k: its first child's label the name, its second child's the points; a düelloGOdb.
    std::array<engine::ObjectRef, kRows> onlineListGO;
    engine::Ref<engine::Button> yenileButon;

    std::string ownUserId;  // the player's own entry is left out (the signed-in account's, at click)

    void click();   // loads the list: the players online but the player, top rows first
    void yenile();  // the refresh button: loads it, and the button rests for 5 s
    void yenile2();
};
