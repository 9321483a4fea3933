// State of one run of the door, and where its files live.
//
// The data files (VORLIN.CFG, VORLIN.DAT, VORLIN.USR, VORLIN.STT), the
// display files (VORLIN.ANS, VOEDIT.ANS) and TWIT.LST all sit in the
// directory of the running program file (ProgramFilePath, platform/files/paths.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Lines the caller stored during this run (bounded by MaxLineWrites).
extern std::uint8_t LinesThisCall;
// The last key the main menu read.
extern std::uint8_t LastKey;
// The wall shows line texts (true) or their authors (false).
extern bool ShowingTexts;
// The wall area shows the picture of the "*" key.
extern bool ShowingPicture;

// Activity texts published for the BBS's who's-online lists.
inline constexpr std::string_view kActivityBrowsing = "BKM Vorlin v1.10 - Browsing Menu";
inline constexpr std::string_view kActivityBrowsingAfterWrite = "BKM Vorlin v1.10+ - Browsing Menu";
inline constexpr std::string_view kActivityEnteringLine = "BKM Vorlin v1.10 - Entering A Line";
inline constexpr std::string_view kActivityTwit = "BKM Vorlin v1.10 - User is a twit!";
inline constexpr std::string_view kActivityLimit = "BKM Vorlin v1.10 - Viewing InfoScreen";
inline constexpr std::string_view kActivityInfo = "BKM Vorlin v1.10 - Viewing Info";
