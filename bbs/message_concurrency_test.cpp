// Eight processes append messages to one node's file while that node's
// reader shows and deletes it: every message is shown exactly once, whole.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <map>

#include "bbs/message_test_support.h"

namespace {

using namespace message_test;

constexpr int kWriters = 8;
constexpr int kMessagesEach = 25;

std::string Tag(int writer, int i) { return "<" + std::to_string(writer) + "-" + std::to_string(i) + ">"; }

TEST_F(MessageTest, EightAppendersAndAReader) {
  const std::string path = OnlineMessagePath(2);
  // The writers hold halfway until the reader has shown and deleted the file
  // once, so some messages surely arrive after a deletion, however the
  // machine schedules the processes.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int w = 1; w <= kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      bool ok = true;
      for (int i = 0; i < kMessagesEach; ++i) {
        if (i == kMessagesEach / 2) {
          char byte;
          while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
          }
        }
        std::vector<std::string> lines = {Tag(w, i), "second line of " + Tag(w, i)};
        ok = AppendOnlineMessage(path, OnlineMessageText(static_cast<std::uint8_t>(w), "Writer " + std::to_string(w),
                                                         lines)) && ok;
        usleep(static_cast<useconds_t>((w * 7 + i * 13) % 2000));
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);

  auto running = [&] {
    for (pid_t& pid : children) {
      int status = 0;
      if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed to append";
        pid = 0;
      }
    }
    for (pid_t pid : children)
      if (pid > 0) return true;
    return false;
  };
  int rounds = 0;
  for (;;) {
    const bool writing = running();
    if (std::filesystem::exists(path)) {
      Keys(std::string(4 * kWriters * kMessagesEach, '\r'));  // Enter at every prompt
      ShowOnlineMessages();
      if (++rounds == 1) close(gate[1]);
    } else if (!writing) {
      break;
    } else {
      usleep(500);
    }
  }

  // One prompt per message: each kept screen shows one whole message.
  std::map<std::string, int> shown;
  for (const auto& screen : Screens()) {
    std::string header = screen[2].substr(0, screen[2].find_last_not_of(' ') + 1);
    std::string tag = screen[4].substr(0, screen[4].find('>') + 1);
    ++shown[tag];
    int writer = std::stoi(tag.substr(1));
    EXPECT_EQ(header, "Message From Node: " + std::to_string(writer) + " User: Writer " + std::to_string(writer));
    EXPECT_EQ(screen[5].substr(0, 15 + tag.size()), "second line of " + tag);
  }
  for (int w = 1; w <= kWriters; ++w)
    for (int i = 0; i < kMessagesEach; ++i) EXPECT_EQ(shown[Tag(w, i)], 1) << Tag(w, i);
  EXPECT_EQ(shown.size(), std::size_t(kWriters * kMessagesEach));
  EXPECT_GT(rounds, 1) << "the reader ran while the writers wrote";
}

}  // namespace
