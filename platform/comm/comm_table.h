// The comm routine table: the contract between the door kernel and a driver
// of the caller's line. A driver is nothing but a filled table; the kernel
// copies a whole driver table into its one working table (Comm, kernel/session.h)
// and calls every communication routine through it by slot name.
//
// Slot order is fixed (25 slots); argument widths are those the kernel passes.
#pragma once

#include <cstdint>
#include <string_view>

struct CommRoutines {
  bool (*CarrierDetect)();                               // 0  carrier present
  bool (*RingDetect)();                                  // 1  ring indicator on
  std::uint16_t (*InBufferSize)();                       // 2
  std::uint16_t (*InBufferFree)();                       // 3
  std::uint16_t (*InBufferUsed)();                       // 4
  std::uint16_t (*OutBufferSize)();                      // 5
  std::uint16_t (*OutBufferFree)();                      // 6
  std::uint16_t (*OutBufferUsed)();                      // 7
  void (*SetBaud)(std::uint32_t rate);                   // 8  bits per second
  void (*SetDtr)(bool on);                               // 9
  void (*SetBreak)(bool on);                             // 10
  void (*PortSetup1)(std::uint8_t port, std::uint8_t flag);     // 11
  void (*PortSetup2)(std::uint8_t port, std::uint16_t value);   // 12
  void (*PortSetup3)(std::uint16_t value1, std::uint16_t value2);  // 13
  void (*PortSetup4)(std::uint8_t value);                // 14
  bool (*CharAvailable)();                               // 15 a received character is waiting
  std::uint8_t (*ReceiveChar)();                         // 16 next received character
  void (*SendChar)(std::uint8_t ch);                     // 17
  void (*SendString)(std::string_view s);                // 18
  void (*PurgeOutput)();                                 // 19
  void (*PurgeInput)();                                  // 20
  void (*FlushOutput)();                                 // 21 wait until everything is sent
  std::uint8_t (*ExchangeSetting)(std::uint8_t value);   // 22 answers the previous setting
  bool (*OpenPort)(std::uint8_t port, std::uint32_t rate);  // 23 port ready
  void (*ClosePort)();                                   // 24
};

static_assert(sizeof(CommRoutines) == 25 * sizeof(void (*)()), "the table has 25 slots");

// The driver tables (platform/comm). Each is constant; install one by copying it.
extern const CommRoutines NoCommRoutines;   // local session: procedures do nothing, functions answer 0/false
extern const CommRoutines FossilRoutines;   // the serial line: COM n devices, or stdin/stdout for "no port"
extern const CommRoutines HandleRoutines;   // an inherited descriptor (line type U), telnet on TCP sockets
