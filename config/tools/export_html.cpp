// The wall as one self-contained web page: inline CSS, no script, nothing
// fetched. Every text on it comes from the door's files and goes through
// HtmlEscape after the code page 437 glyphs became UTF-8, so a caller's line
// is text on the page whatever it holds; the page's own policy forbids
// scripts and requests besides.
#include <string>

#include "config/tools/html_escape.h"
#include "config/tools/wall_tools.h"
#include "config/tools/wall_view.h"

namespace {

// Sixteen text classes but only eight backgrounds, because an attribute byte has four bits for the
// foreground and three for the background. Spans builds the same class names, so the two must
// change together.
std::string PaletteCss() {
  std::string css;
  for (int c = 0; c < 16; ++c) css += ".f" + std::to_string(c) + "{color:" + std::string(PcColourHex(std::uint8_t(c))) + "}";
  css += "\n";
  for (int c = 0; c < 8; ++c)
    css += ".b" + std::to_string(c) + "{background-color:" + std::string(PcColourHex(std::uint8_t(c))) + "}";
  return css + "\n";
}

// white-space:pre on li and p keeps the runs of blanks that line the columns up, which a browser
// would otherwise collapse. The blink animation hides only the glyphs, and the background stays.
constexpr std::string_view kPageCss = R"css(:root{color-scheme:dark}
body{margin:0;padding:12px;background:#000;color:#AAAAAA;
font-family:"DejaVu Sans Mono","Liberation Mono",Menlo,Consolas,monospace;
font-size:clamp(9px,calc((100vw - 24px) / 30.5),16px);line-height:1.3}
main{display:flex;flex-wrap:wrap;gap:1.3em 3ch;align-items:flex-start}
h1,h2{font-size:1em;font-weight:normal;margin:0 0 .4em;color:#55FFFF}
h1{color:#FFFFFF}
ol{list-style:none;margin:0;padding:0}
li,p{white-space:pre;margin:0}
.author{color:#555555}
.stats{margin-top:1.3em}
footer{margin-top:1.3em;color:#555555}
.k{animation:blink 1.07s steps(1) infinite}
@keyframes blink{50%{color:transparent}}
@media (max-width:640px){.author{display:block;padding-left:2ch}}
)css";

// The runs as spans of the sixteen colours; a blinking attribute blinks.
std::string Spans(const std::vector<ColourRun>& runs) {
  std::string out;
  for (const ColourRun& r : runs) {
    out += "<span class=\"f" + std::to_string(r.Attr & 15);
    // A black background gets no class, since the page itself is black. For example, attribute
    // 0x9E becomes "f14 b1 k": low four bits 14, background bits 1, top bit set for blink.
    // Attribute 0x07 becomes just "f7".
    if (r.Attr & 0x70) out += " b" + std::to_string((r.Attr >> 4) & 7);
    if (r.Attr & 0x80) out += " k";
    // Conversion comes before escaping because HtmlEscape expects UTF-8. Escaping cannot split a
    // converted glyph, as the bytes of a multi-byte UTF-8 character are all above 127.
    out += "\">" + HtmlEscape(Cp437AsUtf8(r.Text)) + "</span>";
  }
  return out;
}

}  // namespace

// Takes everything from the same WallView that the JSON export uses and appends the page from top
// to bottom. Caller text enters only through Spans or HtmlEscape; the other inserted values are
// numbers and constants. A new text field has to take one of those two routes.
std::string WallAsHtml(const WallSnapshot& snap) {
  const WallView view = BuildWallView(snap);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"" + HtmlEscape(kVorlincfgVersion) + "\">\n"
      "<title>Vorlin: the wall</title>\n<style>\n" + std::string(kPageCss) + PaletteCss() + "</style>\n</head>\n<body>\n"
      "<h1>Vorlin v1.10: the wall</h1>\n<main>\n"
      "<section class=\"wall\" aria-label=\"The wall\">\n<h2>The wall</h2>\n<ol>\n";
  // Entries are taken in the view's own order, which ends with the newest line; the JSON export
  // walks them backwards instead.
  for (const WallViewEntry& e : view.Entries)
    page += "<li class=\"line\" data-number=\"" + std::to_string(e.Number) + "\"><span class=\"text\">" +
            Spans(e.FieldRuns) + "</span><span class=\"author\"> " + HtmlEscape(Cp437AsUtf8(e.Author)) +
            "</span></li>\n";
  page += "</ol>\n</section>\n<div class=\"panel\">\n<section class=\"top-ten\" aria-label=\"Top ten writers\">\n<h2>Top ten writers</h2>\n<ol>\n";
  // Places without a writer are not filtered out here, unlike in the JSON export, which skips
  // those not marked Used.
  for (const TopTenPlace& p : view.TopTen)
    page += "<li class=\"place\" data-place=\"" + std::to_string(p.Place) + "\">" + Spans(p.Row) + "</li>\n";
  page += "</ol>\n</section>\n<section class=\"stats\" aria-label=\"Statistics\">\n<h2>Statistics</h2>\n";
  page += "<p>Lines written    <span class=\"f7 lines\">" + std::to_string(view.Lines) + "</span></p>\n";
  page += "<p>Calls that wrote <span class=\"f7 share\">" + std::to_string(view.WriterShare) + "%</span></p>\n";
  page += "</section>\n</div>\n</main>\n<footer>The wall last changed " + HtmlEscape(snap.WallChanged) +
          ". Made by " + HtmlEscape(kVorlincfgVersion) + ".</footer>\n</body>\n</html>\n";
  return page;
}
