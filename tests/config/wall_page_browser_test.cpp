// The exported web page in a real browser: headless Chromium loads the file
// vorlincfg wrote, and the test reads back the browser's DOM and computed
// styles. A machine without Chromium fails here (tools/test.sh installs it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/tools/wall_snapshot.h"
#include "tests/config/headless_browser.h"
#include "tests/config/tool_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/whole_files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::HeadlessBrowser;
using test_support::WriteBytes;

// Oldest first, as the wall shows them; the hostile ones among callers' lines.
const std::vector<std::string> kLines = {
    "<script>alert(1)</script>",
    "\"><img src=x onerror=alert(1)>",
    "javascript:alert(1)",
    "<a href=\"javascript:alert(2)\">click</a>",
    "@X0CRed @X0Agreen @X1Eyellow on blue",
    "Blocks \xB0\xB1\xB2\xDB and \x82t\x82 \x9B\xE1",
    "esc\x1b[2J bell\a",
    "@X8Fblinking white",
};

const char* kExpectedShown[] = {
    "<script>alert(1)</script>",
    "\"><img src=x onerror=alert(1)>",
    "javascript:alert(1)",
    "<a href=\"javascript:alert(2)\">click</a>",
    "Red green yellow on blue",
    "Blocks \u2591\u2592\u2593\u2588 and \u00E9t\u00E9 \u00A2\u00DF",
    "esc?[2J bell?",
    "blinking white",
};

// Each test gets a fresh door directory and an exported page from SetUp. An ASSERT that fails in
// SetUp keeps the test body from running, so the bodies can take page_ as written.
class WallPageInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Made());
    const std::string dir = scratch_.Path() + "/door";
    fs::create_directories(dir);
    fs::copy_file(VORLIN_BINARY_DIR "/vorlincfg", dir + "/vorlincfg");
    std::vector<std::uint8_t> cfg(kConfigFileSize);
    DefaultConfigBytes(cfg.data());
    WriteBytes(dir + "/VORLIN.CFG", cfg);
    LinerEntry wall[kWallEntries];
    DefaultWall(wall);
    for (int i = 0; i < kWallEntries; ++i) {
      wall[i].Text = i < int(kLines.size()) ? kLines[i] : "line " + std::to_string(i + 1);
      wall[i].Author = i == 0 ? "Mallory <b>bold</b>" : "Writer " + std::to_string(i + 1);
    }
    std::vector<std::uint8_t> dat(kWallFileSize);
    EncodeWall(wall, dat.data());
    WriteBytes(dir + "/VORLIN.DAT", dat);
    // Two slots are filled and the rest stay empty, which gives the top ten both names and
    // "Empty!" places to show.
    std::vector<UserTally> table(kTallySlots);
    table[0] = {"Admin", 12};
    table[1] = {"<i>Mallory</i>", 5};
    std::vector<std::uint8_t> usr(kTallyFileSize);
    EncodeTally(table.data(), usr.data());
    WriteBytes(dir + "/VORLIN.USR", usr);
    // Three counters of two bytes, low byte first: 8 calls, 30 lines, 1 writing call. One in eight
    // is 12.5 percent, which the page must round up to 13%.
    WriteBytes(dir + "/VORLIN.STT", {8, 0, 30, 0, 1, 0});
    page_ = scratch_.Path() + "/wall.html";
    auto run = test_support::RunProgram(dir + "/vorlincfg", {"export", "html", "--to", page_});
    ASSERT_EQ(run.Exit, 0) << run.Err;
  }

  test_support::ScratchDir scratch_{"vwp"};
  std::string page_;
};

// Everything the checks need, read in the page at once.
constexpr const char* kReadPage = R"js(JSON.stringify((() => {
  const style = e => getComputedStyle(e);
  const lines = [...document.querySelectorAll('.wall li')];
  const all = [...document.querySelectorAll('*')];
  return {
    lines: lines.map(li => li.querySelector('.text').textContent.trim()),
    authors: lines.map(li => li.querySelector('.author').textContent.trim()),
    runs: lines.map(li => [...li.querySelectorAll('.text span')].filter(s => s.textContent.trim() !== '')
                               .map(s => [s.textContent, style(s).color, style(s).backgroundColor,
                                          style(s).animationName])),
    tags: [...new Set(all.map(e => e.tagName.toLowerCase()))].sort(),
    attributes: [...new Set(all.flatMap(e => [...e.attributes].map(a => a.name)))].sort(),
    scripts: document.scripts.length, images: document.images.length, links: document.links.length,
    font: style(lines[0]).fontFamily, whiteSpace: style(lines[0]).whiteSpace,
    background: style(document.body).backgroundColor,
    top: [...document.querySelectorAll('.top-ten li')].map(li => li.textContent),
    topFirstName: style(document.querySelector('.top-ten li span')).color,
    stats: document.querySelector('.stats').textContent,
    pageWidth: document.documentElement.scrollWidth, viewWidth: window.innerWidth,
    fontSize: parseFloat(style(document.body).fontSize),
  };
})()))js";

TEST_F(WallPageInBrowser, ShowsTheWallInColourAsTextAndRunsNothing) {
  ASSERT_FALSE(test_support::ChromiumProgram().empty()) << "Chromium is not installed (tools/test.sh installs it)";
  HeadlessBrowser browser(scratch_.Path() + "/profile");
  ASSERT_TRUE(browser.Started());
  ASSERT_TRUE(browser.OpenPage());
  ASSERT_TRUE(browser.Load("file://" + page_));
  const json value = browser.Evaluate(kReadPage);
  // The page script returns its result through JSON.stringify, so the value is a string holding
  // JSON and is parsed a second time. If the script threw, there is no string, and this check
  // prints what came instead of letting get() throw.
  ASSERT_TRUE(value.is_string()) << value;
  const json page = json::parse(value.get<std::string>());

  // The twenty lines in the wall's order, each framed by the quote signs.
  ASSERT_EQ(page["lines"].size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    std::string shown = i < kLines.size() ? kExpectedShown[i] : "line " + std::to_string(i + 1);
    EXPECT_EQ(page["lines"][i], "\"" + shown + "\"") << i;
  }
  // textContent drops tags, so had the name been taken as markup this would read "Mallory bold".
  EXPECT_EQ(page["authors"][0], "Mallory <b>bold</b>");
  EXPECT_EQ(page["authors"][19], "Writer 20");

  // Colours: the line colour, the codes a caller typed, blink.
  auto runs = [&](int i) { return page["runs"][i]; };
  // The value called black is the computed style of a span without a background of its own, which
  // is transparent; the black seen there comes from the body, checked further down as rgb(0, 0,
  // 0).
  const std::string grey = "rgb(170, 170, 170)", darkGrey = "rgb(85, 85, 85)", black = "rgba(0, 0, 0, 0)";
  // Run 0 is the opening quote sign in its own dark grey, so a line's text starts at run 1. The
  // parentheses around json{...} keep the macro from splitting at its commas.
  EXPECT_EQ(runs(19)[0], (json{"\"", darkGrey, black, "none"}));
  EXPECT_EQ(runs(19)[1], (json{"line 20", grey, black, "none"}));
  // The first digit after @X is the background and the second the foreground: 0C gives bright red
  // on no background, and 1E further down gives yellow on blue.
  EXPECT_EQ(runs(4)[1], (json{"Red ", "rgb(255, 85, 85)", black, "none"}));
  EXPECT_EQ(runs(4)[2], (json{"green ", "rgb(85, 255, 85)", black, "none"}));
  EXPECT_EQ(runs(4)[3], (json{"yellow on blue", "rgb(255, 255, 85)", "rgb(0, 0, 170)", "none"}));
  // 8F sets the high bit of the background digit, which means blink and not a bright background:
  // the background stays 0 and the text gets the animation named blink.
  EXPECT_EQ(runs(7)[1], (json{"blinking white", "rgb(255, 255, 255)", black, "blink"}));

  // The hostile lines are text: no element, attribute, link or script of theirs.
  EXPECT_EQ(page["tags"], (json{"body", "div", "footer", "h1", "h2", "head", "html", "li", "main", "meta", "ol",
                                "p", "section", "span", "style", "title"}));
  // The script collects names without repeats and sorted, and the comparison is exact. An export
  // that gains an element or attribute must have it added here in sorted place. The href, src and
  // onerror typed in kLines must stay absent.
  EXPECT_EQ(page["attributes"], (json{"aria-label", "charset", "class", "content", "data-number", "data-place",
                                      "http-equiv", "lang", "name"}));
  EXPECT_EQ(page["scripts"], 0);
  EXPECT_EQ(page["images"], 0);
  EXPECT_EQ(page["links"], 0);
  for (const json& e : browser.Events()) {
    EXPECT_NE(e["method"], "Page.javascriptDialogOpening") << e;
    EXPECT_NE(e["method"], "Runtime.consoleAPICalled") << e;
    EXPECT_NE(e["method"], "Runtime.exceptionThrown") << e;
    // The URL is looked up only after the method has matched, because operator[] on a const json
    // needs the key to be there and other events carry other params.
    if (e["method"] == "Network.requestWillBeSent") {
      EXPECT_EQ(e["params"]["request"]["url"], "file://" + page_) << "the page fetches nothing else";
    }
  }

  // A terminal's look: fixed pitch, black, the top ten and the figures.
  EXPECT_NE(page["font"].get<std::string>().find("monospace"), std::string::npos) << page["font"];
  EXPECT_EQ(page["whiteSpace"], "pre");
  EXPECT_EQ(page["background"], "rgb(0, 0, 0)");
  ASSERT_EQ(page["top"].size(), 10u);
  // The first 22 characters are the name filled with dots to 17 and the count right-aligned in 5:
  // "ADMiN" takes 12 dots, then "   12". Names are in capitals except for the letter i.
  EXPECT_EQ(page["top"][0].get<std::string>().substr(0, 22), "ADMiN............   12");
  EXPECT_EQ(page["top"][1].get<std::string>().substr(0, 22), "<i>MALLORY</i>...    5");
  EXPECT_EQ(page["top"][2].get<std::string>().substr(0, 6), "Empty!");
  EXPECT_EQ(page["topFirstName"], "rgb(85, 255, 255)");
  EXPECT_NE(page["stats"].get<std::string>().find("30"), std::string::npos);
  EXPECT_NE(page["stats"].get<std::string>().find("13%"), std::string::npos);  // 1 of 8 calls wrote
}

TEST_F(WallPageInBrowser, FitsAPhonesWidth) {
  ASSERT_FALSE(test_support::ChromiumProgram().empty()) << "Chromium is not installed (tools/test.sh installs it)";
  HeadlessBrowser browser(scratch_.Path() + "/profile");
  ASSERT_TRUE(browser.OpenPage());
  // The size is set before loading so that the page is laid out for the phone from the start.
  // Width is in CSS pixels, so the scale factor of 3 leaves it at 390.
  browser.Call("Emulation.setDeviceMetricsOverride",
               {{"width", 390}, {"height", 844}, {"deviceScaleFactor", 3}, {"mobile", true}});
  ASSERT_TRUE(browser.Load("file://" + page_));
  const json page = json::parse(browser.Evaluate(kReadPage).get<std::string>());
  // With mobile set, a page lacking a viewport meta tag is laid out much wider than the screen,
  // and this check would fail.
  EXPECT_EQ(page["viewWidth"], 390);
  EXPECT_LE(page["pageWidth"].get<int>(), 390) << "no sideways scrolling";
  // The lower bound stops the page from meeting the width check by shrinking its text away.
  EXPECT_GE(page["fontSize"].get<double>(), 9.0);
}

}  // namespace
