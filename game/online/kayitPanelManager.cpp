#include "game/online/kayitPanelManager.hpp"

#include "engine/GameObject.hpp"
#include "game/Widgets.hpp"

namespace {

constexpr double kWarningCloseSeconds = 0.5;  // the "Kapan" clip has run by then

using widgets::show;

}  // namespace

void kayıtPanelManager::kayıtButon() {
    show(ana, false);
    show(kayıt, true);
}

void kayıtPanelManager::girişButon() {
    show(ana, false);
    show(giriş, true);
}

void kayıtPanelManager::cButton() {
    show(ana, false);
    show(çevrimdışı, true);
}

void kayıtPanelManager::geriDön() {
    show(kayıt, false);
    show(giriş, false);
    show(çevrimdışı, false);
    show(kayıtPanel, false);
    show(unreachable, false);
    show(ana, true);
    show(anaPanel, true);
}

void kayıtPanelManager::çdBaşla() {
    geriDön();
    show(firstPanel, false);
    show(çdPanel, true);
}

void kayıtPanelManager::çdGeri() {
    show(çdPanel, false);
    show(firstPanel, true);
    show(anaPanel, false);
    show(kayıtPanel, true);
}

void kayıtPanelManager::PanelKapat() {
    if (uyarı) uyarı->play("Kapan");
    invoke(&kayıtPanelManager::PanelKapat2, kWarningCloseSeconds);
}

void kayıtPanelManager::PanelKapat2() { show(uyarı, false); }

void kayıtPanelManager::showUnreachable() {
    show(anaPanel, false);
    show(ana, false);
    show(kayıt, false);
    show(giriş, false);
    show(kayıtPanel, true);
    show(çevrimdışı, true);
    show(unreachable, true);
}
