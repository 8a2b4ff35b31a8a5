/*
 * Holds the English text table together with the pages and banner that both builds show. The long
 * texts are constant arrays private to this file; EnglishMessages() copies their views into its
 * static table, and the Dutch table takes them from there, so that function is the one way to
 * reach them. Views on literals stay valid for the whole run, so no text needs an owner.
 * Characters beyond ASCII are written as byte escapes, which keeps their code page 437 values
 * whatever encoding the compiler assumes for the source.
 */
#include "builds/messages.h"

namespace drels {

namespace {

// Texts shared by both builds: the about screen's description and command pages are Dutch in
// the English build too, and the banner, panel formats and record formats never change.
constexpr std::array<std::string_view, 15> kDescription = {
    "        Twee Schermwormpjes, uw scherm is hun wereld, dartelen over uw",
    "        monitor, op zoek naar vreten. Dat vinden ze bij eetpunten die",
    "        op willekeurige ogenblikken her en der verschijnen. Wie eerst",
    "        komt, eerst maalt. Het goede eten doet ze verlengen, verdikken,",
    "        of rekken; het slechte verkorten, verdunnen of krimpen.",
    "        Een enkele keer bekruipt er een de paringsdrift: hij gaat dan",
    "        achter de ander aan in zijn strijdkleuren. Bij de paring worden",
    "        genen uitgewisseld, en eigenschappen van lengte, dikte en rek ",
    "        eerlijk verdeeld, onder het zingen van het paringslied.",
    "        Op andere ogenblikken echter laten ze elkaar niet te dicht naderen,",
    "        zo ja, gaan ze gillen en praalkleuren zetten.",
    "        Zodra een eigenschap maximaal of nul wordt (of u ertoe beslist),",
    "        houdt hun wereld op... Er wordt dan een statistiekje van de",
    "        belangrijkste parameters weggeschreven in een file Drels.TXT",
    "        en DrelWereld kan opnieuw beginnen...",
};

// The size must equal that of `commands` in Messages, since arrays of different sizes do not
// convert. One row too many fails to compile, but one too few leaves an empty last row without an
// error. The dots bring the key names into one column: the first row has 29 characters of label
// and 7 dots, the second 26 and 10, 36 in both. A changed label needs its dots counted again.
constexpr std::array<std::string_view, 11> kCommands = {
    "     -> Selecteer worm1/worm2/eetpunt.......  F5 / F6 / F7",
    "     -> Verlengen/Verdikken/Rekken..........  F1 / F2 / F3",
    "     -> Verkorten/Verdunnen/Krimpen.........  F9 / F10/ F11",
    "     -> Koppelen aan andere worm............  '0'",
    "     -> eetpunten vergroten/verkleinen......  Pijltoetsen R/L",
    "     -> eettijd langer/korter...............  Pijltoetsen Op/Neer",
    "     -> geluid Aan/Uit......................  '.'",
    "     -> versnellen, vertragen...............  '-', '+' ",
    "     -> CLS, en info On/Off.................  SPATIE",
    "     -> Omtrent DRELs.......................  ESCAPE",
    "     -> STOP................................  ENTER",
};

// Rows 4 to 7 of the banner: code page 437 small dots (0xF9) and degree rings (0xF8), then
// small o's and zeros.
constexpr std::array<std::string_view, 4> kBannerRows = {
    "          \xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9",
    "                    \xF8\xF8\xF8\xF8\xF8\xF8\xF8\xF8\xF8\xF8",
    "                              oooooooooo",
    "                                        0000000000",
};

}  // namespace

// DutchMessages() calls this while its own static table is being initialised. This function must
// therefore never call DutchMessages() in turn: entering the initialisation of the same static
// again is undefined behaviour.
const Messages& EnglishMessages() {
  // The initialisers follow the declaration order in Messages, as designated initialisers must.
  // The single worm texts run longer, thicker, faster and then their opposites, while the feed
  // arrays pair each kind with its opposite: `randomFeed[1]` is "shorter" and `randomFeed[2]`
  // "thicker". Blanks inside the quotes are part of the text: `title` and `blankTitle` are both 20
  // characters, so either covers the other exactly.
  static const Messages kEnglish{
      .selectWorm1 = "DRELs 1...          ",
      .selectWorm2 = "DRELs 2...          ",
      .selectFeedPoint = "DRELs feedpoint...  ",
      .wormLonger = "DRELs longer        ",
      .wormThicker = "DRELs thicker       ",
      .wormFaster = "DRELs faster         ",
      .wormShorter = "DRELs shorter       ",
      .wormThinner = "DRELs thinner       ",
      .wormSlower = "DRELs slower         ",
      .coupling = "DRELs coupling      ",
      .randomFeed = {"DRELs longer        ", "DRELs shorter       ", "DRELs thicker       ",
                     "DRELs thinner       ", "DRELs faster     ", "DRELs slower        "},
      .keyFeed = {"DRELs longer        ", "DRELs shorter       ", "DRELs thicker       ",
                  "DRELs thinner       ", "DRELs faster        ", "DRELs slower        "},
      .newFeedPoint = "DRELs    ???         ",
      .title = "DRELs               ",
      .blankTitle = "                    ",
      .soundOn = "DRELs sound ON       ",
      .soundOff = "DRELs sound OFF      ",
      .slowerFormat = "DRELs slower  #######",
      .fasterFormat = "DRELs faster  #######",
      .radiusFormat = "DRELs feedpoint R##  ",
      .feedingFormat = "DRELs feeding ##s    ",
      .minutesFormat = "#### min.   ",
      .panelLabel = "Len Rad Spd:",
      .panelWormFormat = "## ## ##",
      .panelBlank = "                                             ",
      .winsLength = {"worm 1 wins:      length ", "worm 2 wins:      length "},
      .diesLength = {"worm 1 dies: length 0    ", "worm 2 dies: length 0    "},
      .winsThickness = {"worm 1 wins: thickness  ", "worm 2 wins: thickness  "},
      .diesThickness = {"worm 1 dies: thickness 0", "worm 2 dies: thickness 0"},
      .winsStretch = {"worm 1 wins: stretch  ", "worm 2 wins: stretch  "},
      .diesStretch = {"worm 1 dies: stretch 0", "worm 2 dies: stretch 0"},
      .welcome = "                Welcome in DrelWorld.",
      .description = kDescription,
      .commands = kCommands,
      .bannerTitle = "          DRELSdrelsDRELSdrelsDRELSdrelsDRELSdrels",
      .bannerRows = kBannerRows,
      .credits = "DRELs, a screen toy, 2026",
      .countdown = "-> Press a key......... ## s",
      .statisticsFile = "DRELS.txt",
      .separator = ",",
      .minutesSumFormat = "### ###### ",
      .wormFormat = "## ## ## ",
      .coupleFormat = "## ## ",
      .programFile = "",
  };
  return kEnglish;
}

}  // namespace drels
