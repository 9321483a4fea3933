/*
 * Animates a prompt in place until a key comes: each round goes back to the saved cursor position
 * and writes the next frame over the last.
 */
#include "liner/press_enter.h"

#include "kernel/input.h"
#include "kernel/output.h"

// The frames differ only in their @X codes, so none leaves remains of another.
constinit const std::string_view kPressEnterFrames[kPressEnterFrameCount] = {
    "@X07P@X08rESS ENTER",
    "@X0FP@X07r@X08ESS ENTER",
    "@X07P@X0Fr@X07E@X08SS ENTER",
    "@X08P@X07r@X0FE@X07S@X08S ENTER",
    "@X08Pr@X07E@X0FS@X07S @X08ENTER",
    "@X08PrE@X07S@X0FS @X08ENTER",
    "@X08PrES@X07S E@X08NTER",
    "@X08PrESS @X0FE@X07N@X08TER",
    "@X08PrESS @X07E@X0FN@X07T@X08ER",
    "@X08PrESS E@X07N@X0FT@X07E@X08R",
    "@X08PrESS EN@X07T@X0FE@X07R",
    "@X08PrESS ENT@X07E@X0FR",
    "@X08PrESS ENTE@X07R",
};

void PressEnter() {
  PositionRecord at;
  SaveCursor(at);
  for (int frame = 0;; frame = (frame + 1) % kPressEnterFrameCount) {
    GotoXY(at.Column, at.Row);
    Write(kPressEnterFrames[frame]);
    WaitForKey(1);
    if (KeyPressed()) {
      // Takes the key, so it is not left for the next reader.
      ReadKey();
      return;
    }
  }
}
