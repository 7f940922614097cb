#include "game/play/tebrikManager.hpp"

#include "game/play/Soal.hpp"

int tebrikManager::prize(int step) {
    if (step < 1 || step > kSteps) return 0;
    return kLadder[static_cast<std::size_t>(step - 1)];
}

void tebrikManager::start() {
    if (auto o = findWithTag("Core")) gameController = o->getComponent<Soal>();
    // The screen gives the markers to the round controller; they are the same objects.
    if (Soal* s = gameController.get()) {
        const engine::ObjectRef* p[kSteps] = {&s->p1, &s->p2,  &s->p3,  &s->p4,  &s->p5,  &s->p6,  &s->p7,  &s->p8,
                                              &s->p9, &s->p10, &s->p11, &s->p12, &s->p13, &s->p14, &s->p15, &s->p16};
        for (int i = 0; i < kSteps; ++i)
            if (!markers[static_cast<std::size_t>(i)]) markers[static_cast<std::size_t>(i)] = *p[i];
    }
}

void tebrikManager::update() {
    Soal* s = gameController.get();
    if (s == nullptr) return;
    const int step = s->levelNo;
    if (geriButon) geriButon->setActive(step == 1);
    if (step < 1 || step > kSteps) return;
    if (auto& marker = markers[static_cast<std::size_t>(step - 1)]) marker->setActive(true);
    s->score = prize(step);
}

void tebrikManager::kullanvoid() {
    if (anapanel) anapanel->setActive(true);
    if (kullanİmage) kullanİmage->setActive(true);
}

void tebrikManager::iptalvoid() {
    if (anapanel) anapanel->setActive(true);
    if (iptalİmage) iptalİmage->setActive(true);
}
