/*
 * Starting values of the run's state: texts shown, no picture.
 */
#include "liner/liner_state.h"

std::uint8_t LinesThisCall = 0;
std::uint8_t LastKey = 0;
bool ShowingTexts = true;
bool ShowingPicture = false;
