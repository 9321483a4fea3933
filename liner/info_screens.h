// The screens and animations that carry no data: the information screen
// ("I"), the greetings screen (from the line editor), the title flash ("!"),
// the picture ("*") and the farewell fade of a caller who wrote nothing.
#pragma once

void InfoScreen();
void GreetingsScreen();
void TitleFlash();
void TogglePicture();
void DrawPicture();
void MaybeNextTime();
