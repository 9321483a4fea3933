// The door's artwork and fixed texts. The logo and the picture are generated
// by tools/make_art.py --cpp (edit them there); the rest is written here.
#include "liner/artwork.h"

// clang-format off
constinit const std::string_view kLogo[kLogoLines] = {
    "@X07   \xF8   .    o        .       O     \xF8      .        o       .    \xF8      O   .",
    "             __   __   ______   ______   __      __   __   __",
    "            |%%| |%%| |%%%%%%| |%%%%%%\\ |%%|    |%%| |%%\\ |%%|     o",
    "            |%%| |%%| |%%||%%| |%%|_|%%||%%|    |%%| |%%%\\|%%|   \xF8   .",
    "             \\%%\\|%%| |%%||%%| |%%%%%%: |%%|    |%%| |%%|\\%%%|       :",
    "              \\%%%%%| |%%|_%%| |%%| \\%%\\|%%|___ |%%| |%%| \\%%|    O",
    "               \\%%%%| :%%%%%%: |%%|  \\%%\\%%%%%%||%%| |%%|  \\%|  . :\xB3",
};
// A colour code takes four bytes but no column, so size() is not the width on screen: "@X07|_|" is
// seven bytes and three columns. The leading space comes before the first code and takes the
// colour already in force; the closing @X07 puts the normal colour back for whatever is written
// next. A doubled backslash is one character.
constinit const std::string_view kLogoSeparator =
    " @X08\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD@X07\\_|@X08\xCD\xCD\xCD\xCD\xCD\xCD@X07:_:@X08\xCD\xCD\xCD\xCD\xCD\xCD@X07|_|@X08\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD@X07|_|@X08\xCD\xCD\xCD\xCD\xCD@X07|_|@X08\xCD\xCD\xCD\xCD\xCD\xCD@X07\\_|@X08\xCD\xCD\xCD\xCD\xCD\xCD\xCD@X07";
// Every row must fill exactly 25 columns once its colour codes are left out, or the seam with the
// right half breaks. The first row has 4 spaces, a mark, 14 spaces, a mark and 5 spaces: 4 + 1 +
// 14 + 1 + 5 = 25. Trailing spaces count, and they show: the first digit of a code is the
// background, so the three spaces after @X6C in the fifth row are coloured cells. A hex escape
// swallows all hex digits that follow it, so a digit or a letter A to F may not stand directly
// after one.
constinit const std::string_view kPictureLeft[kPictureRows] = {
    "@X07    \xFE              @X0F\xF9@X07     ",
    "@X07           \xF9             ",
    "@X07  @X0F\xF9@X07             \xF9        ",
    "@X07        \xF9                ",
    "@X07             \xFE    @X06\xDC\xDC\xDC\xDC@X6C   ",
    "@X08\xDC\xDC@X07   @X03\xB0@X07   @X03\xB0@X07   @X03\xB0@X07 @X06\xDC\xDC\xDC@X6C       ",
    "@X08\xDB\xDB\xDC\xDC@X03 \xB0@X08\xDC\xDC@X03 \xB0 \xB0 \xB0@X06\xB0\xB0@X6C   \xB1\xB1\xB1\xB1\xB1\xB1",
    "@X08\xDB\xDB\xDB\xDB\xDC\xDC\xDB\xDB\xDC@X03\xB1\xB1\xB1\xB1@X06\xB0@X6C   \xB1\xB1\xB1\xB1@X0C\xDB\xDB\xDB\xDB",
    "@X08\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDC\xDC@X38\xB1@X06\xB0@X6C   \xB1\xB1\xB1@X0C\xDB\xDB\xDB\xDB\xDB\xDB",
    "@X08\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDC@X06\xB0@X6C  \xB1\xB1\xB1@X0C\xDB\xDB\xDB\xDB\xDB\xDB\xDB",
    "@X0B\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF@X0C\xDF\xDF\xDF\xDF\xDF\xDF",
    "@X03 \xDC\xDC \xB0 \xDC  \xB0\xDC\xDC  \xB0\xDC  @X04\xDF@X03\xDC@X04\xDF\xDF@X03 @X0C\xDF\xDF",
    "@X03  \xDF\xDF   \xDF\xB0  \xDF\xDF\xB0  \xDF \xB0@X04\xDC\xDC@X03\xDF@X0C\xDC\xDC@X0F\xFE",
    "@X03  @X0B\xF9@X03\xDC\xDC  \xB0\xDC  @X0B\xF9@X03\xDC\xDC   \xDC  @X0B\xF9@X04\xDF\xDF@X03 @X0C\xDF",
    "@X03\xDF\xB0 @X0B\xF9@X03\xDF\xDF\xB0  \xDF \xB0@X0B\xF9@X03\xDF\xDF \xB0 \xDF  @X04\xDC@X03\xDF@X0C\xDC@X0F\xFE",
    "@X03\xB0\xDC  @X0B\xF9@X03\xDC\xDC   \xDC  @X0B\xF9@X03\xDC\xDC   \xDC\xB0 @X04\xDF\xDF@X03\xDC",
    "@X03  \xDF \xB0@X0B\xF9@X03\xDF\xDF \xB0 \xDF  @X0B\xF9@X03\xDF\xDF  \xB0\xDF  @X0B\xF9@X0C\xDC",
    "@X08\xDC\xDC\xDC\xDC\xDC@X06\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC@X08\xDC\xDC\xDC\xDC\xDC@X06\xDC\xDC\xDC\xDC\xDC",
    "@X68\xB1\xB2\xB2\xB1\xB2\xB2@X08\xDB\xDB\xDB@X06\xB1\xB2\xB2@X68\xB1\xB2\xB2\xB1\xB2\xB2@X06\xB1\xB2@X08\xFE@X06\xB1\xB2\xB2@X68\xB1",
    "@X06\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2",
};
// Row i continues row i of kPictureLeft, so a row added, removed or moved in one half needs the
// same change in the other. The fifth row opens with three @X6C spaces that carry on the three
// ending its left half. Each row begins with its own colour code and so does not depend on the
// colour the left half ended in. More than kPictureRows entries will not compile, but fewer
// compile quietly and leave empty views at the end.
constinit const std::string_view kPictureRight[kPictureRows] = {
    "@X07        \xF9            @X0F\xFE@X07   ",
    "@X07  @X0F\xF9@X07            \xFE         ",
    "@X07           @X0F\xFE@X07             ",
    "@X07                   @X0F\xF9@X07     ",
    "@X6C   @X06\xDC\xDC\xDC\xDC@X07      @X0F\xF9@X07           ",
    "@X6C       @X06\xDC\xDC\xDC@X07  @X03\xB0@X07   @X03\xB0@X07   @X03\xB0@X08\xDC@X07  @X03\xB0",
    "@X6C\xB1\xB1\xB1\xB1\xB1\xB1   @X06\xB0\xB0@X03 \xB0 \xB0 @X08\xDC\xDC@X03\xB0 @X08\xDC\xDB\xDC\xDC@X03\xB0",
    "@X0C\xDB\xDB\xDB\xDB@X6C\xB1\xB1\xB1\xB1   @X06\xB0@X03\xB1\xB1\xB1@X08\xDC\xDB\xDB\xDC\xDC\xDB\xDB\xDB\xDB\xDC",
    "@X0C\xDB\xDB\xDB\xDB\xDB\xDB@X6C\xB1\xB1\xB1   @X06\xB0@X08\xDC\xDC\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB",
    "@X0C\xDB\xDB\xDB\xDB\xDB\xDB\xDB@X6C\xB1\xB1\xB1  @X08\xDC\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB",
    "@X0C\xDF\xDF\xDF\xDF\xDF\xDF@X0B\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF",
    "@X03 @X0C\xDF\xDF@X03\xDC@X04\xDF\xDF@X03  \xDC\xB0  \xDC\xDC\xB0  \xDC \xB0 \xDC\xDC \xB0",
    "@X0C\xDC\xDC@X03 @X04\xDC\xDC@X03\xDF  \xB0\xDF   \xDF\xDF   \xDF   \xDF\xDF ",
    "@X0C\xDF@X03\xDC@X04\xDF\xDF@X0B\xF9@X03\xDC\xDC\xB0  \xDC \xB0@X0B\xF9@X03\xDC\xDC \xB0 \xDC  @X0B\xF9@X03\xDC\xDC",
    "@X03 @X0C\xDC@X04\xDC@X03  @X0B\xF9@X03\xDF\xDF   \xDF  @X0B\xF9@X03\xDF\xDF   \xDF\xB0 @X0B\xF9@X03\xDF",
    "@X0C\xDF@X04\xDF@X03 \xDC \xB0@X0B\xF9@X03\xDC\xDC \xB0 \xDC  @X0B\xF9@X03\xDC\xDC  \xB0\xDC  @X0B\xF9",
    "@X0C\xDC@X03   \xDF  @X0B\xF9@X03\xDF\xDF   \xDF\xB0 @X0B\xF9@X03\xDF\xDF\xB0  \xDF \xB0",
    "@X06\xDC\xDC\xDC\xDC\xDC@X08\xDC\xDC\xDC\xDC\xDC@X06\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC@X08\xDC\xDC\xDC\xDC\xDC",
    "@X68\xB2\xB2\xB1\xB2\xB2@X06\xB1\xB2\xB2\xB1\xB2\xB2@X68\xB1\xB2\xB2\xB1@X08\xDB\xDB@X06\xB1\xB2\xB2\xB1\xB2\xB2@X68\xB1\xB2",
    "@X06\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1@X08\xFE@X06\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2\xB1\xB2\xB2",
};

// The version, the count of twenty lines and the file names are plain text here and follow no
// constant: a change to any of them must be made by hand, and the version also stands in kGoodbye.
// Each line ends in colour 07, so no highlight runs on into the text after it.
constinit const std::string_view kCredits[kCreditLines] = {
    "  @X0FVorlin v1.10@X07 - a one-line wall for RemoteAccess and Marauder boards.",
    "  @X07Written by @X0BTamrik@X07 of @X0Bbrakmora@X07; the wall keeps the twenty newest lines.",
    "  @X07Sysops: set it up with @X0Fvorlincfg@X07 and draw your own VORLIN.ANS.",
    "  @X07Type a line, press Enter, and mind the twit list!",
};

// Trailing spaces bring every line to 76 columns, so a line drawn over another one covers it
// whole. The first has 66 columns of text and 10 spaces, the last 67 and 9; a changed name needs
// its padding changed to match. A colour code is exactly two digits long, so a name may follow
// directly even when it starts with a hex letter: "@X0Band" is colour 0B and then "and". The lines
// end in colour 0B, so text written after them must set its own colour.
constinit const std::string_view kGreetedNames[kGreetedLines] = {
    "  @X0BGrimwald/Lumen@X08 \xFA @X0BNyxa Veil@X08 \xFA @X0BOrrin Tapp@X08 \xFA @X0BSalt & Sable@X08 \xFA @X0BKestrel          ",
    "  @X0BMoth of Driftwood@X08 \xFA @X0BVantablue@X08 \xFA @X0BIlse Corvane@X08 \xFA @X0Bthe Tinfoil Crew           ",
    "  @X0BQuorra Halm@X08 \xFA @X0BBitrot Annie@X08 \xFA @X0BPell/OSC@X08 \xFA @X0BThessaly Drum@X08 \xFA @X0BWicker            ",
    "  @X0BZanzibar Node@X08 \xFA @X0BCrumhorn@X08 \xFA @X0BDessa Morrow@X08 \xFA @X0BHexlord Pim@X08 \xFA @X0BJuniper/FX        ",
    "  @X0BOldfield Sysop@X08 \xFA @X0BMarrow & Reed@X08 \xFA @X0BTovik@X08 \xFA @X0BLantern Guild@X08 \xFA @X0BEcho Varn        ",
    "  @X0BPixel Pete@X08 \xFA @X0BSorrel Ash@X08 \xFA @X0BGannet/NYX@X08 \xFA @X0BUmber Quill@X08 \xFA @X0BNoodle               ",
    "  @X0BFennick@X08 \xFA @X0BRhyolite@X08 \xFA @X0BCass Amberley@X08 \xFA @X0Bthe Nightwatch BBS@X08 \xFA @X0BYarrow          ",
    "  @X0BBlinkenlight@X08 \xFA @X0BMerrow Tide@X08 \xFA @X0BOsgood Pike@X08 \xFA @X0BSaffron/DRK@X08 \xFA @X0BTuck             ",
    "  @X0BVelvet Zero@X08 \xFA @X0BHollis Brine@X08 \xFA @X0BKitebox@X08 \xFA @X0BAnselm Gray@X08 \xFA @X0BDormouse/MZR         ",
    "  @X0BSable Reach@X08 \xFA @X0BQuill & Key@X08 \xFA @X0BFerro@X08 \xFA @X0BWren Calloway@X08 \xFA @X0BMister Ansi           ",
    "  @X0BCarbon Tithe@X08 \xFA @X0BLowtide Hub@X08 \xFA @X0BIngle@X08 \xFA @X0BObsidian Owl@X08 \xFA @X0BPeregrine/ACK         ",
    "  @X0Ball the callers on the wall@X08 \xFA @X0Band every sysop who keeps a node up         ",
};

// The last entry holds a colour code and no characters: written as a line it is a blank row, and
// it leaves the normal colour in force whatever the lines above it end in. It counts towards
// kGoodbyeLines like the others.
constinit const std::string_view kGoodbye[kGoodbyeLines] = {
    "@X08 \xFE @X0BThanks for stopping by the wall!",
    "@X08 \xFE @X07Vorlin v1.10 by Tamrik [BRAKMORa] - back to the BBS you go...",
    "@X07",
};
// clang-format on
