/*
 * Supplies the Dutch text table as one static object, filled on the first call and returned by
 * const reference from then on. Five of its entries are copied from EnglishMessages(), so the
 * first call here also fills the English table if nothing has done so yet. What is copied are
 * string views on literals, not characters, so both tables show the very same bytes and a change
 * to those English texts changes the Dutch build too.
 */
#include "builds/messages.h"

namespace drels {

// The Dutch build's texts. The about screen's description and command pages, the banner and the
// credits line are the same texts in both builds, so they are taken from the English table.
const Messages& DutchMessages() {
  // The initialisers must keep the order in which Messages declares its fields, and a field left
  // out still compiles but becomes an empty view. The feed arrays go by the random index, unlike
  // the single worm texts above them: index 1 is "verkorten" and index 2 "verdikken".
  // `programFile` goes with the RunProgramFile choice in DutchBuild().
  static const Messages kDutch{
      .selectWorm1 = "DRELs 1...          ",
      .selectWorm2 = "DRELs 2...          ",
      .selectFeedPoint = "DRELs eetpunt...    ",
      .wormLonger = "DRELs verlengen     ",
      .wormThicker = "DRELs verdikken     ",
      .wormFaster = "DRELs rekken         ",
      .wormShorter = "DRELs verkorten     ",
      .wormThinner = "DRELs verdunnen     ",
      .wormSlower = "DRELs krimpen        ",
      .coupling = "DRELs koppelen      ",
      .randomFeed = {"DRELs verlengen     ", "DRELs verkorten     ", "DRELs verdikken     ",
                     "DRELs verdunnen     ", "DRELs rekken     ", "DRELs krimpen       "},
      .keyFeed = {"DRELs verlengen     ", "DRELs verkorten     ", "DRELs verdikken     ",
                  "DRELs verdunnen     ", "DRELs rekken        ", "DRELs krimpen       "},
      .newFeedPoint = "DRELs    ???         ",
      .title = "DRELs               ",
      .blankTitle = "                    ",
      .soundOn = "DRELs geluid aan     ",
      .soundOff = "DRELs geluid af      ",
      .slowerFormat = "DRELs trager  #######",
      .fasterFormat = "DRELs sneller #######",
      .radiusFormat = "DRELs eetpunten R##  ",
      .feedingFormat = "DRELs eettijd ##s    ",
      .minutesFormat = "#### min.   ",
      .panelLabel = "Len Dik Rek:",
      .panelWormFormat = "## ## ##",
      .panelBlank = "                                             ",
      .winsLength = {"worm 1 verzadigd: lengte ", "worm 2 verzadigd: lengte "},
      .diesLength = {"worm 1 uitgeput: lengte 0", "worm 2 uitgeput: lengte 0"},
      .winsThickness = {"worm 1 verzadigd: dikte ", "worm 2 verzadigd: dikte "},
      .diesThickness = {"worm 1 uitgeput: dikte 0", "worm 2 uitgeput: dikte 0"},
      .winsStretch = {"worm 1 verzadigd: rek ", "worm 2 verzadigd: rek "},
      .diesStretch = {"worm 1 uitgeput: rek 0", "worm 2 uitgeput: rek 0"},
      .welcome = "                Welkom in DrelWereld.",
      .description = EnglishMessages().description,
      .commands = EnglishMessages().commands,
      .bannerTitle = EnglishMessages().bannerTitle,
      .bannerRows = EnglishMessages().bannerRows,
      .credits = EnglishMessages().credits,
      .countdown = "-> Druk een toets...... ## s",
      .statisticsFile = "DRELS.txt",
      .separator = ",",
      .minutesSumFormat = "### ###### ",
      .wormFormat = "## ## ## ",
      .coupleFormat = "## ## ",
      .programFile = "drels2.exe",
  };
  return kDutch;
}

}  // namespace drels
