// A one-message FTS-0001 type 2+ packet carrying one echomail message: what
// every tosser reads. Little-endian throughout.
//
// Packet header, 58 bytes (u16 unless noted): 0 origNode, 2 destNode, 4 year,
// 6 month (0-11), 8 day, 10 hour, 12 minute, 14 second (local time), 16 baud
// 0, 18 type 2, 20 origNet, 22 destNet, 24 u8 product code low, 25 u8
// revision major, 26 char[8] password (NUL-padded), 34 qOrigZone, 36
// qDestZone, 38 auxNet 0, 40 capability word copy 0100h, 42 u8 product code
// high, 43 u8 revision minor, 44 capability word 0001h, 46 origZone, 48
// destZone, 50 origPoint, 52 destPoint, 54 u8[4] product data.
// A message: u16 2, origNode, destNode, origNet, destNet, attribute 0, cost
// 0; the date "DD Mon YY  HH:MM:SS" and its NUL (20 bytes); To, From and
// Subject, each NUL-terminated; the text (lines end in CR) and its NUL.
// After the last message: u16 0.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "bbs/ftn_address.h"

inline constexpr const char* kFtnProgramId = "Vorlin 1.10";

struct FtnPost {
  FtnAddress Address;     // this system: origin and destination (the local tosser reads it)
  std::string Area;       // echo tag
  std::string From;       // at most 35 characters
  std::string Text;       // the wall line, one line
  std::string OriginName; // the board's name for the origin line
  std::uint32_t Serial = 0;  // the MSGID's number, never repeated
  std::time_t When = 0;
};

// The packet's bytes. From, Text and OriginName lose their control bytes
// (a CR would start a new line, a NUL would end the field, a ^A would make a
// kludge of the caller's text), and a text that a reader would take for a
// tear, origin, SEEN-BY or AREA line gets a blank in front.
std::string BuildPostPacket(const FtnPost& post);
// "TZUTC" value for a time: [-]hhmm, no plus sign.
std::string TzUtcText(std::time_t when);
