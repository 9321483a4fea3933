/*
 * Carries text between the door files' code page 437 and the locale's character set, prints
 * results on standard output and sends errors through the sysop's log routine. The error functions
 * build their line and pass it to ToolError, which hands the exit code back, so a command can
 * report and leave in one return statement.
 */
#include "config/tools/tool_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "config/tools/caller_colour_runs.h"
#include "config/tools/tool_commands.h"
#include "platform/console/cp437_glyphs.h"
#include "platform/console/cp437_utf8.h"
#include "platform/files/paths.h"
#include "platform/runtime/descriptor_write.h"
#include "platform/runtime/program_console.h"
#include "platform/runtime/sysop_log.h"

std::string ToolText(std::string_view cp437) { return LocaleIsUtf8() ? Cp437AsUtf8(cp437) : std::string(cp437); }

void ToolPrintLine(std::string_view cp437) { ToolPrintRaw(ToolText(cp437)); }

void ToolPrintRaw(std::string_view line) {
  std::string out(line);
  // The line end joins the text first, so both go out in one call.
  out += '\n';
  WriteToDescriptor(STDOUT_FILENO, out);
}

int ToolError(std::string_view line, int code) {
  WriteSysopLog("vorlincfg: " + std::string(line));
  return code;
}

int ToolFileError(std::string_view file, std::string_view what, int err) {
  std::string line(file);
  line += ": ";
  line += what;
  // An err of 0 means the host gave no reason, and the brackets are left out.
  if (err) {
    line += " (";
    line += std::strerror(err);
    line += ")";
  }
  return ToolError(line, kToolFileError);
}

int ToolUsageError(std::string_view why) {
  return ToolError(std::string(why) + "; vorlincfg --help lists the commands", kToolUsage);
}

bool ArgumentAsCp437(std::string_view arg, std::string& cp437) {
  cp437.clear();
  if (!LocaleIsUtf8()) {
    cp437 = arg;
    return true;
  }
  Utf8Reader reader;
  std::string again;  // the characters read, written back as UTF-8
  for (char c : arg) {
    std::uint32_t cp = 0;
    // Nothing comes out until a character is complete: C3 A9 gives one code point, E9, at its
    // second byte, and that becomes the single byte 82.
    if (!Utf8Take(reader, static_cast<std::uint8_t>(c), cp)) continue;
    char utf8[4];
    again.append(utf8, EncodeUtf8(cp, utf8));
    std::uint8_t b = 0;
    if (cp < 128)
      b = static_cast<std::uint8_t>(cp);  // ASCII as itself, not as a PC picture
    else if (!UnicodeToCp437(cp, b))
      return false;
    cp437 += static_cast<char>(b);
  }
  // The reader drops malformed bytes: a text that lost some is not the one typed.
  return again == arg;
}

std::string FileChangedUtc(std::string_view path) {
  struct stat st;
  if (stat(HostPath(path).c_str(), &st) != 0) return {};
  std::tm utc{};
  // A time that cannot be converted gives the same empty answer as a missing file.
  if (!gmtime_r(&st.st_mtime, &utc)) return {};
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return stamp;
}
