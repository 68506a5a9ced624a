#include "MainIcon.h"

namespace {

// MAINICON, drawn for this program.
const char* const kMainIcon[] = {
    "32 32 11 1",
    "  c None",
    "Y c #B48A1E",
    "b c #3A72C0",
    "d c #553418",
    "h c #8A5A2C",
    "l c #78AAEB",
    "o c #1C3461",
    "r c #C8322D",
    "s c #26508F",
    "t c #B5D3F7",
    "y c #EBC24A",
    "                              d ",
    "                             dhh",
    "                            dhh ",
    "         ooooooo            dh  ",
    "     ooootttttttoooo       dh   ",
    "   ootttttttttttttttoo     hh   ",
    "  ottttttttttttttttttto   dh    ",
    "  ootttttttttttttttttoo  dh     ",
    "  obootttttttttttttooso  hh     ",
    "  obblooooooooooooossso dh      ",
    "  obbllllbbbbbbbbbssssodhh      ",
    "  obbllllbbbbbbbbbssssodh       ",
    "  obbllllbbbbbbbbbssssdh        ",
    "  obbllllbbbbbbbbbsssdhh        ",
    "  ooollllbbbbbbbbbssodh         ",
    "  oboooooobbbbbooooodho         ",
    "  obblllooooooooobsshho         ",
    "  obbllllbbbbbbbbbsdhso         ",
    "  obbllllbbbbbbbbbshhso         ",
    "  obbllllbbbbbbbbbrrrro         ",
    "  oobllllbbbbbbbbrrrroo         ",
    "  obooollbbbbbbbYyYYoso         ",
    "  obblooooooooYyyYyYsso         ",
    "  obbllllbbbbYyyYyyYYso         ",
    "  obbllllbbbYyyYyyYyYso         ",
    "  obbllllbYYyyYyyYyyYso         ",
    "   obllllYYyyYyyYyyYYo          ",
    "    oollYYyyYyyYyyYyY           ",
    "      oYYyyYyyYyyYyyYY          ",
    "     YyYyyYyyYyyYyyYyY          ",
    "    YyYyyYyyYyyYyyYyyY          ",
    "   YyYyyYyyYyyYyyYyyYY          "
};

}  // namespace

QPixmap MainIcon() { return QPixmap(kMainIcon); }
