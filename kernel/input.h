// Input: local and remote keys merged into one stream of key codes, terminal
// escape sequences decoded into PC key codes, the key check that keeps the
// session alive while waiting, the line editor and the two standard prompts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

bool KeyPressed();
bool WaitForKey(std::uint16_t ticks);
std::uint8_t ReadKey();
// Puts a key into the pushed-back ring, read before anything else; an
// extended key (a cursor, function or Alt key code) is pushed with extended
// set, so that it reads back as one.
void PushBackKey(std::uint8_t code, bool extended = false);
std::uint8_t InputLine(std::string& text, std::uint8_t maxLength, std::uint8_t column, std::uint8_t row,
                       std::uint8_t width, std::uint8_t colour, std::uint8_t fillColour,
                       std::uint8_t fillChar, std::uint8_t mode);
void MorePrompt();
void PressEnterPrompt();
// Empties the pushed-back ring (session start, tests).
void ClearPushedBackKeys();
// While held, KeyPressed does its housekeeping but reports no key, so keys
// typed meanwhile stay queued (a screen snapshot being shown again would
// otherwise read and drop them). Answers the previous setting.
bool HoldKeys(bool held);
