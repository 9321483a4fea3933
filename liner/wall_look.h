// The live wall: while the caller sits at the wall (the texts or the authors
// view, with no editor, window or other screen open), what other nodes store
// in the same door directory shows without a key. The main menu's key wait
// (ReadWallKey) looks on the pace of the online-message poll, about every
// half second: one stat() for each of VORLIN.DAT, VORLIN.USR and VORLIN.STT,
// and a file is read only when its stamp moved (platform/files/file_stamp.h).
// What was read is compared with what the screen shows (liner/wall_shown.h),
// and only the wall rows, top-ten places and figures that differ are drawn,
// each exactly as a fresh start would draw it; then the cursor and colour go
// back where they were. Nothing is sent while nothing changed, and nothing is
// read or drawn while the caller types a line: the editors wait for keys
// outside the main menu's wait, and the wall shows all that came once the
// editor is closed and the next look is due.
//
// Look hooks. Other sources of wall lines (an import from an echomail area)
// register a routine with AddWallLookHook; the look calls every registered
// routine, in the order they were added, at each look and before the change
// check, so that what a routine stores shows in the same look. A hook runs
// inside the caller's key wait: it must return quickly, must not wait for
// keys or draw on the screen, and changes the wall only through the door's
// own stores (StoreLine, CountLine, CountStoredLine), which take the files'
// locks; the change check then draws what it stored like any other node's
// line. A hook is also called while the wall is covered (a window, an
// online message), where its stores wait in the files for the next look.
#pragma once

#include <cstdint>

using WallLookHook = void (*)();
inline constexpr int kMaxWallLookHooks = 8;

// Adds a routine to the look's table; adding one twice keeps one entry.
// False when the table is full.
bool AddWallLookHook(WallLookHook hook);
void RemoveWallLookHook(WallLookHook hook);

// The main menu's key wait: ReadKey with the look on its pace.
std::uint8_t ReadWallKey();

// One look now, whatever the pace: the hooks, then (when the wall is in
// view) the files that changed read and what differs drawn. Answers whether
// anything was sent.
bool LookAtWall();

// The wall screen is what the caller sees: no picture over the wall, no
// saved screen (a message, an information screen, an editor, a chat), no
// sysop window.
bool WallInView();
