#include "game/profile/SesiAcKapa.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/SaveFiles.hpp"

namespace {

void show(const engine::ObjectRef& obj, bool shown) {
    if (obj) obj->setActive(shown);
}

void show(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->gameObject().setActive(shown);
}

}  // namespace

void SesiAçKapa::start() {
    LoadSes();
    apply();  // the loaded state as it is
}

void SesiAçKapa::update() {
    show(imageA, sess);
    show(imageK, !sess);
}

void SesiAçKapa::Click() {
    if (sess) {
        runtime().audioListener().volume = 0.0f;
        show(ses2, true);
        show(ses1, false);
        sess = false;
    } else {
        runtime().audioListener().volume = 1.0f;
        show(ses1, true);
        show(ses2, false);
        sess = true;
    }
    SaveSes();
}

void SesiAçKapa::apply() {
    runtime().audioListener().volume = sess ? 1.0f : 0.0f;
    show(ses1, sess);
    show(ses2, !sess);
}

void SesiAçKapa::SaveSes() {
    save::Record r = saves::fresh(saves::kSes, saves::kSesMembers);
    save::setMember(r, "sesss", sess);
    saves::store(*this, saves::kSoundFile, r);
}

void SesiAçKapa::LoadSes() {
    auto r = saves::load(*this, saves::kSoundFile, saves::kSes, saves::kSesMembers);
    if (!r) return;
    sess = saves::flag(*r, "sesss");
}
