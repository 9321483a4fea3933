#include "platform/files/text_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/file_record.h"
#include "tests/support/whole_files.h"

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlin_text_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    SetFileRetryRule(1, 1);
  }
  void TearDown() override {
    SetFileRetryRule(0, -1);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string Put(const std::string& name, const std::string& data) {
    test_support::WriteWholeFile(dir_ + name, data);
    return dir_ + name;
  }
  std::string Get(const std::string& name) { return test_support::ReadWholeFile(dir_ + name); }
  struct Line {
    std::string text;
    bool open;
  };
  // Every line as a caller reads them: while not TextEof, TextReadLn.
  std::vector<Line> ReadAllLines(const std::string& name) {
    std::vector<Line> lines;
    TextFile* t = nullptr;
    if (!TextOpen(t, dir_ + name, 0x40)) return lines;
    while (!TextEof(t) && lines.size() < 1000) {
      std::string s = TextReadLn(t);
      lines.push_back({s, TextLineOpen(t)});
    }
    TextClose(t);
    return lines;
  }
  // The same lines read from the text held in memory.
  static std::vector<Line> ReadAllLinesInMemory(const std::string& bytes) {
    std::vector<Line> lines;
    TextFile* t = nullptr;
    if (!TextOpenMemory(t, bytes)) return lines;
    while (!TextEof(t) && lines.size() < 1000) {
      std::string s = TextReadLn(t);
      lines.push_back({s, TextLineOpen(t)});
    }
    TextClose(t);
    return lines;
  }
  std::string dir_;
};

TEST_F(TextFileTest, FourLineEndsAndCtrlZ) {
  Put("T.TXT", "a\r\nb\n\rc\x1A" "d");
  TextFile* t = nullptr;
  ASSERT_TRUE(TextOpen(t, dir_ + "t.txt", 0x40));
  EXPECT_EQ(TextReadLn(t), "a");
  EXPECT_FALSE(TextLineOpen(t));
  EXPECT_EQ(TextReadLn(t), "b");
  EXPECT_EQ(TextReadLn(t), "c");
  EXPECT_TRUE(TextLineOpen(t));
  EXPECT_TRUE(TextEof(t));
  EXPECT_EQ(TextReadLn(t), "");  // "d" is never read
  EXPECT_EQ(TextReadChar(t), 0);
  TextClose(t);
  EXPECT_EQ(t, nullptr);

  struct {
    const char* data;
    std::vector<std::string> lines;
  } cases[] = {
      {"x\ry\rz", {"x", "y", "z"}},
      {"x\ny\n", {"x", "y"}},
      {"x\r\n\r\ny", {"x", "", "y"}},
      {"x\n\ny", {"x", "", "y"}},
      {"x\r\n\x1A", {"x"}},  // a closing Ctrl-Z gives no empty last line
      {"", {}},
      {"\x1A", {}},
  };
  for (const auto& c : cases) {
    Put("C.TXT", c.data);
    std::vector<std::string> got;
    for (const auto& l : ReadAllLines("C.TXT")) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << '"' << c.data << '"';
  }
}

TEST_F(TextFileTest, LongLinesComeInPieces) {
  Put("L.TXT", std::string(300, 'x') + "\r\n" + std::string(255, 'y') + "\r\n" + std::string(510, 'z'));
  auto lines = ReadAllLines("L.TXT");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, std::string(255, 'x'));
  EXPECT_TRUE(lines[0].open);
  EXPECT_EQ(lines[1].text, std::string(45, 'x'));
  EXPECT_FALSE(lines[1].open);
  EXPECT_EQ(lines[2].text, std::string(255, 'y'));  // exactly 255: no empty piece after it
  EXPECT_FALSE(lines[2].open);
  EXPECT_EQ(lines[3].text, std::string(255, 'z'));
  EXPECT_TRUE(lines[3].open);
  EXPECT_EQ(lines[4].text, std::string(255, 'z'));
  EXPECT_TRUE(lines[4].open);  // the end of the file cut it
}

TEST_F(TextFileTest, LinesAcrossBufferBoundaries) {
  // CR as the last byte of the first 4096-byte block, LF as the first of the next.
  std::string data = std::string(4095, 'a');
  for (std::size_t i = 100; i < 4095; i += 101) data[i] = '\n';
  data += "\r\nlast\n";
  Put("B.TXT", data);
  auto lines = ReadAllLines("B.TXT");
  std::size_t total = 0;
  for (const auto& l : lines) total += l.text.size();
  EXPECT_EQ(lines.back().text, "last");
  EXPECT_EQ(lines[lines.size() - 2].text, std::string(4095 - 4040, 'a'));
  EXPECT_EQ(total, data.size() - 43);  // 40 LFs, one CR LF pair, the last LF

  // A file of exactly one full block ends cleanly.
  Put("F.TXT", std::string(4094, 'q') + "\r\n");
  auto full = ReadAllLines("F.TXT");
  ASSERT_EQ(full.size(), 17u);  // 16 pieces of 255 and the last 14
  EXPECT_EQ(full.back().text, std::string(14, 'q'));
}

TEST_F(TextFileTest, WriteAppendAndSize) {
  TextFile* t = nullptr;
  EXPECT_FALSE(TextRewrite(t, "", 0x41));
  ASSERT_TRUE(TextRewrite(t, dir_ + "W.TXT", 0x41));
  TextWriteLn(t, "one");
  TextWrite(t, "tw");
  TextWrite(t, "o");
  EXPECT_EQ(TextSize(t), 8u);
  std::string big(5000, 'b');
  TextWrite(t, big);  // more than one buffer
  TextClose(t);
  EXPECT_EQ(Get("W.TXT"), "one\r\ntwo" + big);

  ASSERT_TRUE(TextAppend(t, dir_ + "w.txt", 0x42));
  TextWriteLn(t, "!");
  TextClose(t);
  EXPECT_EQ(Get("W.TXT"), "one\r\ntwo" + big + "!\r\n");

  ASSERT_TRUE(TextAppend(t, dir_ + "NEW.TXT", 0x41));  // created when missing
  TextWriteLn(t, "n");
  TextClose(t);
  EXPECT_EQ(Get("NEW.TXT"), "n\r\n");

  // Nil references are harmless.
  TextFile* none = nullptr;
  TextWrite(none, "x");
  EXPECT_EQ(TextReadLn(none), "");
  EXPECT_EQ(TextReadChar(none), 0);
  EXPECT_TRUE(TextEof(none));
  EXPECT_EQ(TextSize(none), 0u);
  TextClose(none);
}

TEST_F(TextFileTest, AppendNeverEmptiesAFileItCannotOpen) {
  Put("HELD.TXT", "precious\r\n");
  FileRecord holder;
  ASSERT_TRUE(FileOpen(holder, dir_ + "HELD.TXT", 0x10));  // deny all
  TextFile* t = nullptr;
  EXPECT_FALSE(TextAppend(t, dir_ + "HELD.TXT", 0x42));
  EXPECT_EQ(t, nullptr);
  FileClose(holder);
  EXPECT_EQ(Get("HELD.TXT"), "precious\r\n");
  EXPECT_FALSE(TextOpen(t, dir_ + "MISSING.TXT", 0x40));
  EXPECT_EQ(t, nullptr);
}

TEST_F(TextFileTest, ReadingAfterWritingSeesTheWrittenBytes) {
  Put("RW.TXT", "");
  TextFile* t = nullptr;
  ASSERT_TRUE(TextOpen(t, dir_ + "RW.TXT", 0x42));
  TextWriteLn(t, "abc");
  EXPECT_EQ(TextSize(t), 5u);
  EXPECT_TRUE(TextEof(t));  // written bytes are flushed, never lost
  TextClose(t);
  EXPECT_EQ(Get("RW.TXT"), "abc\r\n");
}

// A text in memory reads line for line as the same bytes in a file do.
TEST_F(TextFileTest, ATextInMemoryReadsLikeTheFile) {
  const std::string texts[] = {
      "",
      "one\r\ntwo\nthree\rfour\n\rfive",
      "ends with a line end\r\n\x1A",
      "stops at\x1Aignored",
      std::string(255, 'a') + "\r\n" + std::string(600, 'b'),
      std::string(5000, 'c') + "\r\n" + std::string(4096, 'd') + "\n",  // across buffer boundaries
  };
  for (const std::string& text : texts) {
    Put("SAME.TXT", text);
    const auto fromFile = ReadAllLines("SAME.TXT");
    const auto fromMemory = ReadAllLinesInMemory(text);
    ASSERT_EQ(fromMemory.size(), fromFile.size()) << text.substr(0, 40);
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
      EXPECT_EQ(fromMemory[i].text, fromFile[i].text) << i;
      EXPECT_EQ(fromMemory[i].open, fromFile[i].open) << i;
    }
  }
  TextFile* t = nullptr;
  ASSERT_TRUE(TextOpenMemory(t, "abc"));
  TextWrite(t, "never written");  // a text in memory is read only
  EXPECT_EQ(TextSize(t), 3u);
  EXPECT_EQ(TextReadLn(t), "abc");
  TextClose(t);
}

}  // namespace
