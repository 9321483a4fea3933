// The Yes/No answer cell: "Y" or "N" in one cell, with the cursor on it.
// "Y" and "N" (either case) answer at once, a blank switches the shown
// answer, Enter takes it and Escape answers the default.
#pragma once

#include <cstdint>

bool AskYesNo(bool defaultAnswer, std::uint8_t col, std::uint8_t row, std::uint8_t attr);
