// The player component's link to the round controller. It lives beside the round controller, so
// the profile (which every subsystem reads) does not include the rounds that read it.
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"

void RegisterPlayer::findRoundController() { gameController = findWithTag("Core")->getComponent<Soal>(); }
