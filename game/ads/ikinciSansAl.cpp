#include "game/ads/ikinciSansAl.hpp"

#include "engine/GameObject.hpp"
#include "game/backend/gsmanager.hpp"

void ikinciŞansAl::Click() {
    gsmanager::event("dene2").intAttr("g", 0).send(
        [this](const gsmanager::Reply& reply) {
            if (reply.error) {
                if (uyarıPanel3) uyarıPanel3->setActive(true);
                return;
            }
            log("Received Player Data From Backend...");
            if (auto day = reply.scriptData.getLong("g")) günlükÖdül = *day;
        },
        this);
}
