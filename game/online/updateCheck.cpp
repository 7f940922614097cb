#include "game/online/updateCheck.hpp"

#include "engine/GameObject.hpp"
#include "game/backend/gsmanager.hpp"

void updateCheck::awake() {
    gsmanager::event("update")
        .stringAttr("updt", "000")
        .send(
            [this](const gsmanager::Reply& reply) {
                if (reply.error) {
                    log("Error Loading Player Data...");
                    return;
                }
                log("Received Player Data From Backend...");
                const auto version = reply.scriptData.getInt("updt");
                if (!version) return;
                upVersion = *version;
                if (msg) msg->text = reply.scriptData.getString("msg").value_or("");
                if (currentVersion != upVersion && upPanel) upPanel->setActive(true);
            },
            this);
}
