/*
 * Runs ParseCommandLine on short argument lists and checks the CommandLine it returns.
 * ApplyCommandLine is not called, so the tests leave the door session alone and can run in any
 * order.
 */
#include "liner/command_line.h"

#include "kernel/caller_charset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name in front, because parsing starts at argv[1]; without it the first argument
// of a test would be skipped.
CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vorlin");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, UsageForHelpAndEveryUnknownLetter) {
  for (const char* arg : {"/h", "-h", "-?", "/?", "-x", "-", "/Z9"}) EXPECT_TRUE(Parse({arg}).ShowUsage) << arg;
  // Options after the usage request are not read.
  CommandLine l = Parse({"-N2", "-?", "-N7"});
  EXPECT_TRUE(l.ShowUsage);
  // "-N2" was read before the usage request and stays; "-N7" came after it.
  EXPECT_EQ(l.Node, 2);
}

TEST(CommandLine, NodeKeepsTheLowEightBits) {
  struct Case {
    const char* Arg;
    int Node;
  };
  // "$1F" is read as hexadecimal, and leading spaces are skipped. Text that is no number, or none
  // at all, gives node 0 but still counts as given.
  const Case cases[] = {{"-N5", 5}, {"-N300", 44}, {"/n7", 7}, {"-N$1F", 31}, {"-N  12", 12},
                        {"-N-1", 255}, {"-Nx", 0}, {"-N", 0}};
  for (const auto& c : cases) {
    CommandLine l = Parse({c.Arg});
    EXPECT_FALSE(l.ShowUsage) << c.Arg;
    EXPECT_TRUE(l.NodeGiven);
    EXPECT_EQ(l.Node, c.Node) << c.Arg;
  }
}

TEST(CommandLine, PortTextsInOrderInUpperCaseAndPlainArgumentsIgnored) {
  // "3" and "hello" lack the leading "-" or "/" and are dropped, even where a port number might be
  // meant.
  CommandLine l = Parse({"3", "-c2", "hello", "/C0t", "-N1"});
  EXPECT_FALSE(l.ShowUsage);
  EXPECT_EQ(l.PortOptions, (std::vector<std::string>{"2", "0T"}));
  EXPECT_EQ(l.Node, 1);
  EXPECT_FALSE(Parse({"3"}).NodeGiven);
}

TEST(CommandLine, CharacterSets) {
  struct Case {
    const char* Arg;
    std::uint8_t Charset;
  };
  const Case cases[] = {{"-ECP437", kCharsetCp437}, {"-e437", kCharsetCp437}, {"-Eutf8", kCharsetUtf8},
                        {"/EUTF-8", kCharsetUtf8}, {"-Eauto", kCharsetAuto}};
  for (const auto& c : cases) {
    CommandLine l = Parse({c.Arg});
    EXPECT_FALSE(l.ShowUsage) << c.Arg;
    EXPECT_TRUE(l.CharsetGiven);
    EXPECT_EQ(l.Charset, c.Charset) << c.Arg;
  }
  EXPECT_FALSE(Parse({"-N1"}).CharsetGiven);
  // An empty or unknown set asks for the usage screen instead of falling back to a default; "UTF"
  // shows that a mere beginning of a name is not enough.
  for (const char* arg : {"-E", "-ELATIN1", "-EUTF"}) EXPECT_TRUE(Parse({arg}).ShowUsage) << arg;
}

}  // namespace

namespace {

// Host paths are case-sensitive: the drop file's path is taken as written.
TEST(CommandLine, DropFilePathKeepsItsLetterCase) {
  EXPECT_EQ(Parse({"-D/srv/Bbs/Node1"}).DropFile, "/srv/Bbs/Node1");
  // The option letter itself may be in lower case; just the path after it is kept as written.
  EXPECT_EQ(Parse({"/ddoor32.sys", "-D./Node2/door.sys"}).DropFile, "./Node2/door.sys");
  EXPECT_FALSE(Parse({"-D/x"}).ShowUsage);
  EXPECT_EQ(Parse({"-N1"}).DropFile, "");
}

}  // namespace
