#include "game/HowToPopUp.h"

HowToPopUp::HowToPopUp() {}
void HowToPopUp::cleanAction() {}
