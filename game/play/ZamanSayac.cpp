/*
 * Redraws a time bar from the round controller every frame: the range is set first, then the
 * value, and paint() last, because it turns the slider's current range and value into the fill's
 * share.
 */
#include "game/play/ZamanSayac.hpp"

#include "game/play/Soal.hpp"

void ZamanSayaç::awake() {
    if (auto o = findWithTag("Core")) gameController = o->getComponent<Soal>();
    slider_ = getComponent<engine::Slider>();
    if (slider_ && gameController) slider_->setValue(gameController->bölümZamanı);
    paint(kGreen);
}

void ZamanSayaç::yeniSlider() {
    if (!slider_ || !gameController) return;
    slider_->setRange(slider_->minValue(), gameController->timeLimit);
    slider_->setValue(gameController->timeLimit + 1.0f);
    paint(kGreen);
}

void ZamanSayaç::update() {
    if (!slider_ || !gameController) return;
    slider_->setRange(slider_->minValue(), gameController->bölümZamanı);
    slider_->setValue(static_cast<float>(gameController->zamansayaç));
    paint(gameController->zamansayaç > kRedFrom ? kGreen : kRed);
}

void ZamanSayaç::paint(engine::Color colour) {
    if (!fill) return;
    fill->color = colour;
    const float span = slider_ ? slider_->maxValue() - slider_->minValue() : 0.0f;
    // With a range of 0 to 60 and a value of 15 the share is 0.25; an empty range or a missing
    // slider gives 0 instead of a division by zero.
    fill->fillAmount = span > 0 ? (slider_->value() - slider_->minValue()) / span : 0.0f;
}
