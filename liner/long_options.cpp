/*
 * Scans the arguments for the two long options and, on the first match, writes the fixed text
 * straight to standard output and ends the process there. Without a match it returns having
 * changed nothing, so start-up goes on as usual. It has to run before any unit is started, because
 * its exit skips all normal clean-up.
 */
#include "liner/long_options.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/runtime/descriptor_write.h"

// The header's extern declaration gives this constant external linkage; without that include a
// const at namespace scope would be private to this source file.
const char kVorlinVersion[] = "vorlin (BKM Vorlin) 1.10\n";

// Adjacent literals join into one string, so each line needs its own \n. The text is fixed and
// nothing derives it from the option parser: a changed option, variable or exit code must be
// changed here by hand.
const char kVorlinHelp[] =
    "Usage: vorlin [options]\n"
    "The one-line message wall door: a BBS runs it for a caller, with RA or a drop file.\n"
    "\n"
    "Options (a \"/\" works like \"-\"; letters in any case):\n"
    "  -C<n>            the caller on COM port n (-C2); 0: none, a local session\n"
    "  -C<n>F           the same as -C<n> (the FOSSIL line type)\n"
    "  -C<n>U           the caller on descriptor n, handed over by the BBS (-C0U: inetd's connection)\n"
    "  -C0T             the caller on standard input/output (as PORT=TTY)\n"
    "  -N<node>         node number (low 8 bits)\n"
    "  -E<set>          the caller's character set: CP437, UTF8 or AUTO\n"
    "  -D<path>         drop file (DOOR32.SYS, DOOR.SYS, DORINFO), or the directory holding it, without RA\n"
    "  -? or -H         the usage screen (exit code 1)\n"
    "  --help           this text\n"
    "  --version        the program's name and version\n"
    "\n"
    "Environment:\n"
    "  RA               RemoteAccess system directory (CONFIG.RA); without it a drop file is read\n"
    "  RAHANDLE         non-empty: the caller's handle is the name\n"
    "  PORT             line type and options: TTY, FOS, C<port>, B<rate>, A, R, S, F\n"
    "  TASK             node number when -N is not given\n"
    "  MARAUDER         Marauder directory (USERON.MAR, SEMAFILE.LST); default: the door directory\n"
    "  NOFANCYCLS       non-empty: plain screen clears\n"
    "  COMSPEC          command interpreter for shells (default /bin/sh)\n"
    "  VORLIN_COM<n>    serial device of COM n (default /dev/ttyS<n-1>)\n"
    "  VORLIN_DRIVE_<X> host directory for DOS drive X in paths from BBS files\n"
    "  VORLIN_CHARSET   the caller's character set when -E is not given: CP437, UTF8 or AUTO\n"
    "  VORLIN_EVENTS    1: timed events on (time warning, time up, wake-up, lost carrier)\n"
    "  LC_ALL, LC_CTYPE, LANG  a UTF-8 locale shows code page 437 as Unicode on the sysop's side\n"
    "  any other NAME   shown where a display file (VORLIN.ANS, VOEDIT.ANS) has @%NAME@\n"
    "\n"
    "Files live beside the program: VORLIN.CFG (written by vorlincfg), VORLIN.DAT, VORLIN.USR,\n"
    "VORLIN.STT, VORLIN.ANS, VOEDIT.ANS, TWIT.LST, and VORLIN.LOG (the sysop's lines when\n"
    "standard error is the caller's own line).\n"
    "Exit codes: 0 the caller quit (and --help, --version); 1 usage screen, start-up error or lost\n"
    "carrier; 10 neither RA nor a drop file, or a data file that cannot be opened or created.\n";

// Arguments are tried from left to right, starting after the program name: "-N2 --version --help"
// prints the version alone.
void AnswerLongOptions(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // A null entry becomes an empty string, since strcmp may not be given a null pointer; it then
    // matches neither option.
    const char* arg = argv[i] ? argv[i] : "";
    // The comparison is exact and case-sensitive, so "--HELP" or "--help=x" falls through to the
    // door's own parser.
    const char* text = std::strcmp(arg, "--help") == 0      ? kVorlinHelp
                       : std::strcmp(arg, "--version") == 0 ? kVorlinVersion
                                                            : nullptr;
    if (!text) continue;
    // A reader that stops early (`vorlin --help | head`) is no failure.
    std::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of killing the
    // process. The || binds before the ?:, so success or EPIPE gives 0 and any other failure 1;
    // errno is looked at only after a failed write. _exit then runs no exit handlers or static
    // destructors and flushes no stdio buffers, which loses nothing as the text went directly to
    // the descriptor.
    const int code = WriteToDescriptor(STDOUT_FILENO, text) || errno == EPIPE ? 0 : 1;
    ::_exit(code);
  }
}
