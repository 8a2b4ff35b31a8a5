/*
 * Presses keys on a rigged program and checks what each one does to the world, the screen and the
 * trace of events. A typical test makes a fresh ProgramRig, readies it, sets the few world fields
 * it is about, takes a mark, presses, and then looks at the events since that mark. The mark has
 * to come after the preparation, or the output of the preparation would count as the key's.
 * Drawings are judged by comparing the pixels below row 1 with a reference, which leaves messages
 * and panel out of the comparison. The last test goes through the main cycle instead, because it
 * is about the moment at which a key is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builds/tunes.h"
#include "console/keys.h"
#include "console/stop.h"
#include "program/feeding.h"
#include "program/main_cycle.h"
#include "program/motion.h"
#include "program/panel.h"
#include "tests/program/program_rig.h"
#include "tests/support/scratch.h"

namespace drels::test {
namespace {

// A match on the beginning leaves the rest of the event open. "PRINT 1 30 " fixes row and column
// and accepts whatever colour and text follow.
bool HasEvent(const std::vector<TraceEvent>& events, std::string_view prefix) {
  for (const TraceEvent& e : events) {
    if (e.event.starts_with(prefix)) return true;
  }
  return false;
}

// The pixels below text row 1, where the worm creatures are drawn.
std::vector<std::uint8_t> Field(const Console& console) {
  const std::uint8_t* data = console.screen().Data();
  // Text row 1 is 16 pixels high, so the copy starts after 16 full pixel rows. It is a copy of the
  // bytes, so a field taken before a key keeps its contents while the screen changes.
  return {data + 16 * kScreenWidth, data + kScreenWidth * kScreenHeight};
}

// What the field shows when worm `w` of `world` alone is drawn on an empty screen.
std::vector<std::uint8_t> FieldWithOnly(const World& world, const Build& build, WormId w) {
  // The reference comes from a second rig with its own screen, so the screen under test is not
  // touched. The world is copied whole, and with it the body positions, so both drawings show the
  // worm in the same place.
  ProgramRig rig(build);
  rig.console.OpenGraphicsScreen();
  rig.world = world;
  DrawWholeWorm(rig.stage, w);
  return Field(rig.console);
}

// The wanted kind must be on the way for both worms, since a feed point calls both. A request left
// over from an earlier feed point or chase fails here.
void ExpectAllRequestsIdleBut(const World& world, RequestKind kind) {
  for (const Worm& worm : world.pair) {
    for (int k = 0; k < kRequestKinds; ++k) {
      // The request array is indexed by the numeric value of RequestKind, so the index can be
      // turned back into the kind.
      const auto expected =
          static_cast<RequestKind>(k) == kind ? RequestState::OnTheWay : RequestState::Idle;
      EXPECT_EQ(worm.request[k], expected) << "request " << k;
    }
  }
}

void ExpectAllRequestsIdle(const World& world) {
  for (const Worm& worm : world.pair) {
    for (int k = 0; k < kRequestKinds; ++k) EXPECT_EQ(worm.request[k], RequestState::Idle) << k;
  }
}

// --- Selection -------------------------------------------------------------------------------

TEST(Selection, SetsSelectionMessageAndColour) {
  struct Case {
    std::string_view key;
    Selection selection;
    std::string_view Messages::*text;
    int colour;  // -1: the colour set before the key
  };
  const Case cases[] = {
      {key::F5, Selection::Worm1, &Messages::selectWorm1, 3},
      {key::F6, Selection::Worm2, &Messages::selectWorm2, 2},
      {key::F7, Selection::FeedPoint, &Messages::selectFeedPoint, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.selection));
    ProgramRig rig;
    rig.ReadyAsStartUp();
    // Colour 9 is set by none of these keys, so finding it afterwards proves that F7 left the
    // colour alone, while F5 and F6 must replace it with 3 and 2.
    rig.console.SetTextColor(9);
    const std::size_t mark = rig.Mark();
    rig.Press(c.key);
    const std::string_view text = EnglishMessages().*c.text;
    EXPECT_EQ(rig.world.selection, c.selection);
    EXPECT_EQ(rig.world.messageText, text);
    EXPECT_EQ(rig.Text(1, 1, 20), text);
    EXPECT_EQ(rig.Colour(1, 1), c.colour < 0 ? 9 : c.colour);
    EXPECT_TRUE(HasEvent(rig.EventsSince(mark), "PRINT 1 30 "));  // the panel was refreshed
  }
}

// --- Property keys on a worm -----------------------------------------------------------------

struct PropertyCase {
  // One key and what it does to a worm. The property is a pointer to member, so the same test body
  // can read and set length, thickness or stretch.
  std::string_view key;
  std::int16_t Worm::*property;
  std::int16_t within;  // a value the key changes
  std::int16_t bound;   // the value at which it stops
  int step;
  std::string_view Messages::*text;
  bool drawn;          // length and thickness show in the drawing
  bool speaksAtBound;  // F3 and F11 show their message even when nothing changes
};

// Each property has an upward and a downward key. F1, for instance, takes length 17 to 18 and does
// nothing at 25; F9 takes 17 to 16 and does nothing at 1. The upper bounds are those of the world
// that ReadyAsStartUp prepares, so a change of its limits has to be followed here.
constexpr PropertyCase kPropertyCases[] = {
    {key::F1, &Worm::length, 17, 25, +1, &Messages::wormLonger, true, false},
    {key::F2, &Worm::thickness, 7, 20, +1, &Messages::wormThicker, true, false},
    {key::F3, &Worm::stretch, 8, 15, +1, &Messages::wormFaster, false, true},
    {key::F9, &Worm::length, 17, 1, -1, &Messages::wormShorter, true, false},
    {key::F10, &Worm::thickness, 7, 1, -1, &Messages::wormThinner, true, false},
    {key::F11, &Worm::stretch, 8, 1, -1, &Messages::wormSlower, false, true},
};

TEST(PropertyKeys, OnASelectedWormWithinAndAtTheBound) {
  for (const PropertyCase& c : kPropertyCases) {
    for (const Selection selection : {Selection::Worm1, Selection::Worm2}) {
      for (const bool atBound : {false, true}) {
        // The second character of a function key's string tells the keys apart. It is shown as a
        // number because it need not be printable.
        SCOPED_TRACE(testing::Message()
                     << "key " << static_cast<int>(c.key[1]) << " selection "
                     << static_cast<int>(selection) << (atBound ? " at bound" : " within"));
        ProgramRig rig;
        rig.ReadyAsStartUp();
        const WormId w = selection == Selection::Worm1 ? WormId::One : WormId::Two;
        Worm& worm = rig.world.worm(w);
        const Worm otherBefore = rig.world.worm(Other(w));
        rig.world.selection = selection;
        // The value is set before the worm is drawn. The key erases with the old values, so a
        // drawing made with other values would leave pixels behind and spoil the comparison.
        worm.*c.property = atBound ? c.bound : c.within;
        DrawWholeWorm(rig.stage, w);
        rig.console.SetTextColor(9);
        // Taken after the drawing and before the key, this is what the field must still show when
        // the key does not redraw.
        const std::vector<std::uint8_t> fieldBefore = Field(rig.console);
        const std::size_t mark = rig.Mark();

        rig.Press(c.key);

        const bool changed = !atBound;
        // F3 at stretch 15 changes nothing and still speaks, while F1 at length 25 is silent.
        // Value and message therefore need separate expectations.
        const bool speaks = changed || c.speaksAtBound;
        EXPECT_EQ(worm.*c.property, atBound ? c.bound : c.within + c.step);
        EXPECT_EQ(rig.world.worm(Other(w)).*c.property, otherBefore.*c.property);
        EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
        if (speaks) {
          const std::string_view text = EnglishMessages().*c.text;
          EXPECT_EQ(rig.world.messageText, text);
          EXPECT_EQ(rig.Text(1, 1, static_cast<int>(text.size())), text);
          EXPECT_EQ(rig.Colour(1, 1), worm.bodyColour);
          EXPECT_TRUE(HasEvent(rig.EventsSince(mark), "PRINT 1 30 "));
          // The panel shows the value after the key.
          const int column = (w == WormId::One ? 57 : 68) + (c.property == &Worm::length      ? 0
                                                             : c.property == &Worm::thickness ? 3
                                                                                              : 6);
          // A one-digit value has a blank in front of it, which std::stoi skips.
          EXPECT_EQ(std::stoi(rig.Text(1, column, 2)), worm.*c.property);
        } else {
          EXPECT_EQ(rig.world.messageText, "");
          EXPECT_TRUE(rig.EventsSince(mark).empty()) << "nothing at all at the bound";
        }
        // A change of stretch leaves the drawing as it is, so the speed keys belong in the other
        // branch even when they change the value.
        if (c.drawn && changed) {
          // The reference has this worm alone, so one pixel left from the old shape makes the two
          // fields differ.
          EXPECT_EQ(Field(rig.console), FieldWithOnly(rig.world, rig.stage.build, w))
              << "erased with the old values, drawn with the new";
        } else {
          EXPECT_EQ(Field(rig.console), fieldBefore) << "not redrawn";
        }
        if (c.key == key::F1 && changed) {
          // A worm that has grown from 17 to 18 has a new element at index 18, which must lie on
          // the one at index 17. Without that the position there would be whatever the array held
          // before.
          EXPECT_EQ(worm.bodyX[worm.length], worm.bodyX[worm.length - 1]);
          EXPECT_EQ(worm.bodyY[worm.length], worm.bodyY[worm.length - 1]);
        }
      }
    }
  }
}

// --- Property keys with the feed point selected ---------------------------------------------

TEST(PropertyKeys, WithoutASelectedWormPlaceAFeedPointOfTheKind) {
  struct Case {
    std::string_view key;
    RequestKind kind;
    std::string_view melody;
    std::int16_t fillColour;
  };
  const Case cases[] = {
      {key::F1, RequestKind::Longer, "l21cp21g", 12},
      {key::F2, RequestKind::Thicker, "l21fp21>c", 14},
      {key::F3, RequestKind::Faster, "l21g+p21a", 3},
      {key::F9, RequestKind::Shorter, "l21cp21<g", 10},
      {key::F10, RequestKind::Thinner, "l21fp21c", 9},
      {key::F11, RequestKind::Slower, "l21ep21d+", 5},
  };
  for (const Case& c : cases) {
    // No selection and a selected feed point must act alike: in both cases no worm is chosen and
    // the key places a feed point.
    for (const Selection selection : {Selection::Nothing, Selection::FeedPoint}) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " selection "
                                      << static_cast<int>(selection));
      ProgramRig rig;
      rig.ReadyAsStartUp();
      rig.world.selection = selection;
      // A full copy, against which the tallies and both worms' properties are checked; placing a
      // feed point may not change them.
      const World before = rig.world;
      const std::size_t mark = rig.Mark();

      rig.Press(c.key);

      // The message array has its own order, so the kind goes through RandomIndexOf and is not
      // used as an index itself.
      EXPECT_EQ(rig.world.messageText, EnglishMessages().keyFeed[RandomIndexOf(c.kind)]);
      EXPECT_EQ(rig.world.messageText.size(), 20u);
      EXPECT_EQ(rig.world.melody, c.melody);
      EXPECT_EQ(rig.world.feedPoint.fillColour, c.fillColour);
      EXPECT_EQ(rig.world.feedPoint.borderColour, 15);
      EXPECT_EQ(rig.world.feedState, FeedState::FeedPointOut);
      ExpectAllRequestsIdleBut(rig.world, c.kind);
      EXPECT_EQ(rig.world.feedTally, before.feedTally) << "only random feed points are counted";
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.world.pair[i].length, before.pair[i].length);
        EXPECT_EQ(rig.world.pair[i].thickness, before.pair[i].thickness);
        EXPECT_EQ(rig.world.pair[i].stretch, before.pair[i].stretch);
      }
      const auto events = rig.EventsSince(mark);
      // The exact count guards the two accesses below and also shows that nothing else is traced,
      // so the panel is not refreshed here as it is after a worm's key.
      ASSERT_EQ(events.size(), 2u);
      EXPECT_EQ(events[0].event, PlayEvent(tune::FeedPointPlaced));
      EXPECT_EQ(events[1].event, PrintEvent(1, 1, 15, "DRELs    ???         "));
      const FeedPoint& fp = rig.world.feedPoint;
      // The position is not scripted in this test, so the right edge of the circle may lie beyond
      // the screen. The pixel is looked at only when its column exists.
      if (fp.x + fp.radius < kScreenWidth) {
        EXPECT_EQ(rig.console.screen().At(fp.x + fp.radius, fp.y), 15) << "the white outline";
      }
    }
  }
}

TEST(PropertyKeys, AFeedPointByKeyReplacesTheOneOutAndEndsAChase) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // Two fractions settle where a feed point goes. The first one gets 0.25 twice and the second
  // 0.75 twice, which keeps them apart, so the wiped outline of the first is not drawn over by the
  // second.
  rig.console.ScriptRandom({0.25f, 0.25f});
  rig.Press(key::F1);
  const FeedPoint first = rig.world.feedPoint;
  // The outline has to be there first; otherwise the 0 expected after the second key would prove
  // nothing.
  ASSERT_EQ(rig.console.screen().At(first.x + first.radius, first.y), 15);
  // The chase is put in by hand beside the Longer requests, so the second key has two different
  // kinds of request to clear.
  rig.world.worm(WormId::One).Request(RequestKind::Couple) = RequestState::OnTheWay;

  rig.console.ScriptRandom({0.75f, 0.75f});
  rig.Press(key::F9);

  EXPECT_EQ(rig.console.screen().At(first.x + first.radius, first.y), 0) << "old one wiped";
  EXPECT_NE(rig.world.feedPoint.x, first.x);
  ExpectAllRequestsIdleBut(rig.world, RequestKind::Shorter);
  EXPECT_EQ(rig.world.messageText, EnglishMessages().keyFeed[RandomIndexOf(RequestKind::Shorter)]);
}

TEST(PropertyKeys, FeedPointSignalObeysTheSoundSwitch) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // The switch silences the signal and nothing more: the feed point must be out all the same.
  rig.world.soundOn = false;
  const std::size_t mark = rig.Mark();
  rig.Press(key::F2);
  EXPECT_TRUE(rig.EventsSince(mark, "PLAY").empty());
  EXPECT_EQ(rig.world.feedState, FeedState::FeedPointOut);
}

// --- Couple ----------------------------------------------------------------------------------

TEST(Couple, DoesNothingWithoutASelectedWorm) {
  for (const Selection selection : {Selection::Nothing, Selection::FeedPoint}) {
    ProgramRig rig;
    rig.ReadyAsStartUp();
    rig.world.selection = selection;
    const std::size_t mark = rig.Mark();
    rig.Press(key::Zero);
    // An empty trace means no tune, no message and no panel, so the key leaves no sign at all.
    EXPECT_TRUE(rig.EventsSince(mark).empty());
    EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
    ExpectAllRequestsIdle(rig.world);
  }
}

TEST(Couple, StartsTheChaseOfTheSelectedWormWithTheSoundOff) {
  struct Case {
    Selection selection;
    WormId chaser;
    int headColour;
  };
  for (const Case& c :
       {Case{Selection::Worm1, WormId::One, 13}, Case{Selection::Worm2, WormId::Two, 12}}) {
    SCOPED_TRACE(static_cast<int>(c.selection));
    ProgramRig rig;
    rig.ReadyAsStartUp();
    // With the sound off the fanfare is still expected in the trace, so this tune does not heed
    // the switch, unlike the signal of a feed point.
    rig.world.soundOn = false;
    rig.world.selection = c.selection;
    const std::size_t mark = rig.Mark();
    rig.Press(key::Zero);
    const auto events = rig.EventsSince(mark);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].event, PlayEvent(tune::Fanfare));
    EXPECT_EQ(rig.world.messageText, "DRELs coupling      ");
    EXPECT_EQ(rig.Text(1, 1, 20), "DRELs coupling      ");
    EXPECT_EQ(rig.Colour(1, 1), c.headColour);
    EXPECT_EQ(rig.world.melody, tune::CouplingMelody);
    // A chase uses the same state as a feed point that is out. The Couple request of the chaser is
    // what tells the two apart, and the other worm's stays idle.
    EXPECT_EQ(rig.world.feedState, FeedState::FeedPointOut);
    EXPECT_EQ(rig.world.worm(c.chaser).Request(RequestKind::Couple), RequestState::OnTheWay);
    EXPECT_EQ(rig.world.worm(Other(c.chaser)).Request(RequestKind::Couple), RequestState::Idle);
    // Starting a chase does not count as coupling, so both tallies are still 0.
    EXPECT_EQ(rig.world.coupleTally, (std::array<std::int16_t, 2>{0, 0}));
  }
}

TEST(Couple, DuringAChaseRestartsItAndWipesTheLastFeedPointArea) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  rig.world.selection = Selection::Worm1;
  rig.Press(key::Zero);
  // F6 moves the selection to worm 2 while worm 1 is chasing. The second press of the couple key
  // must hand the chase over and not leave both worms chasing.
  rig.Press(key::F6);
  const FeedPoint& fp = rig.world.feedPoint;
  // The pixel is a marker: it can only read 0 afterwards if the key wiped that place.
  rig.console.SetPixel(fp.x, fp.y, 4);  // something in the area of the last feed point
  const std::size_t mark = rig.Mark();

  rig.Press(key::Zero);

  EXPECT_EQ(rig.EventsSince(mark, "PLAY").size(), 1u);
  EXPECT_EQ(rig.console.screen().At(fp.x, fp.y), 0);
  EXPECT_EQ(rig.world.worm(WormId::One).Request(RequestKind::Couple), RequestState::Idle);
  EXPECT_EQ(rig.world.worm(WormId::Two).Request(RequestKind::Couple), RequestState::OnTheWay);
}

TEST(Couple, CallsOffTheFeedPointThatIsOut) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  rig.Press(key::F1);  // nothing selected: a Longer feed point
  // A copy and not a reference, so the place of the old outline stays known whatever the later
  // keys do to the feed point.
  const FeedPoint fp = rig.world.feedPoint;
  rig.Press(key::F5);
  rig.Press(key::Zero);
  if (fp.x + fp.radius < kScreenWidth) {
    EXPECT_EQ(rig.console.screen().At(fp.x + fp.radius, fp.y), 0);
  }
  // A feed point sets the request of both worms, so calling it off has to clear both, not just
  // that of the selected worm.
  for (const Worm& worm : rig.world.pair) {
    EXPECT_EQ(worm.Request(RequestKind::Longer), RequestState::Idle);
  }
  EXPECT_EQ(rig.world.worm(WormId::One).Request(RequestKind::Couple), RequestState::OnTheWay);
}

// --- No key and ignored keys -----------------------------------------------------------------

TEST(NoKey, GivesTheRandomEventItsChance) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // The fractions are used in order: 0.99 lets the random event happen, 0.0 picks index 0, and the
  // two of 0.5 are left for the position. A feed point placed by key needs just the last two.
  rig.console.ScriptRandom({0.99f, 0.0f, 0.5f, 0.5f});  // a feed point of random index 0
  rig.Press(key::None);
  EXPECT_EQ(rig.world.feedState, FeedState::FeedPointOut);
  EXPECT_EQ(rig.world.messageText, EnglishMessages().randomFeed[0]);
  // A random feed point is counted, unlike one placed by key.
  EXPECT_EQ(rig.world.feedTally[0], 1);
}

TEST(NoKey, AnIgnoredKeyTakesThePassesRandomEvent) {
  for (const std::string_view k : {key::F4, key::F8, key::F12, std::string_view("x")}) {
    ProgramRig rig;
    rig.ReadyAsStartUp();
    // The same fractions that bring a feed point when no key is pressed. If an ignored key let the
    // random event have its turn, one would appear here as well.
    rig.console.ScriptRandom({0.99f, 0.0f, 0.5f, 0.5f});
    const World before = rig.world;
    const std::size_t mark = rig.Mark();
    rig.Press(k);
    EXPECT_TRUE(rig.EventsSince(mark).empty());
    EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
    EXPECT_EQ(rig.world.selection, before.selection);
    // Asking for a fraction uses it up, so this check comes last. If the pass had drawn one, the
    // next would be 0.0 and not 0.99.
    EXPECT_EQ(rig.console.RandomFraction(), 0.99f) << "no fraction was drawn";
  }
}

// --- Stop ------------------------------------------------------------------------------------

TEST(Stop, FanfareShownPanelTitleRecordAndEnd) {
  // Declared before the rig and therefore destroyed after it, so the directory outlives everything
  // that may write there.
  InScratchDir scratch;  // the statistics file goes into the current directory
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // The panel starts hidden and the sound off, so the test shows that the stop key brings the
  // panel back and plays its fanfare regardless of the switch. Colour 2 then shows that the title
  // is printed in the colour in force.
  rig.world.infoHidden = true;
  rig.world.soundOn = false;
  rig.console.SetTextColor(2);
  const std::size_t mark = rig.Mark();

  // StopOf runs the press and hands back the Stop it ended with, so the checks can go on after the
  // program has come to its end.
  const Stop stop = StopOf([&] { rig.Press(key::Enter); });

  EXPECT_EQ(stop.then, Stop::Then::EndProgram);
  EXPECT_EQ(stop.status, 0);
  EXPECT_FALSE(rig.world.infoHidden);
  EXPECT_EQ(rig.world.messageText, "DRELs               ");
  const auto events = rig.EventsSince(mark);
  // The checks below use the first, the second and the last event, so a trace that is too short
  // must end the test here.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front().event, PlayEvent(tune::Fanfare));
  EXPECT_EQ(events[1].event, PrintEvent(1, 1, 2, "DRELs               "));
  EXPECT_TRUE(HasEvent(events, "PRINT 1 42 7 \"Len Rad Spd:\""));
  EXPECT_TRUE(HasEvent(events, "APPEND "));
  EXPECT_EQ(events.back().event, "END");
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "DRELS.txt"));
}

// --- Space -----------------------------------------------------------------------------------

TEST(Space, ClearsTheScreenAndTogglesThePanel) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  // Worm, message and panel are put on the screen first, so that the cleared field and the blank
  // row below mean something.
  DrawWholeWorm(rig.stage, WormId::One);
  rig.world.messageText = "DRELs 1...          ";
  RefreshPanel(rig.stage);

  rig.Press(key::Space);
  EXPECT_TRUE(rig.world.infoHidden);
  EXPECT_EQ(Field(rig.console), std::vector<std::uint8_t>(Field(rig.console).size(), 0));
  EXPECT_EQ(rig.Text(1), std::string(80, ' ')) << "no remnant of the panel";

  const std::size_t mark = rig.Mark();
  // The second press has to rebuild row 1 from the world, as the screen no longer holds it. The
  // message can come back because it is kept in messageText.
  rig.Press(key::Space);
  EXPECT_FALSE(rig.world.infoHidden);
  EXPECT_TRUE(HasEvent(rig.EventsSince(mark), "PRINT 1 30 "));
  EXPECT_EQ(rig.Text(1, 1, 20), "DRELs 1...          ");
  EXPECT_EQ(rig.Text(1, 42, 12), "Len Rad Spd:");
}

// --- Speed -----------------------------------------------------------------------------------

TEST(Speed, PlusDoublesUpToTheBuildsBound) {
  struct Case {
    const Build* build;
    float start;
    std::vector<float> sequence;  // after each press; the last repeats at the bound
    std::string_view lastText;
  };
  // From 1 the doublings are powers of two: 13 values up to 8192, and 16384 as one more for the
  // Dutch build. From 50 both builds end at 12800, so just the start at 1 shows the difference
  // between their bounds.
  std::vector<float> fromOne;
  for (float v = 2; v <= 8192; v *= 2) fromOne.push_back(v);
  std::vector<float> fromOneDutch = fromOne;
  fromOneDutch.push_back(16384);
  const std::vector<float> fromFifty = {100, 200, 400, 800, 1600, 3200, 6400, 12800};
  const Case cases[] = {
      {&EnglishBuild(), 50, fromFifty, "DRELs slower    12800"},
      {&DutchBuild(), 50, fromFifty, "DRELs trager    12800"},
      {&EnglishBuild(), 1, fromOne, "DRELs slower     8192"},
      {&DutchBuild(), 1, fromOneDutch, "DRELs trager    16384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lastText << " from " << c.start);
    ProgramRig rig(*c.build);
    rig.ReadyAsStartUp();
    rig.world.delayCount = c.start;
    // The delay starts switched off, so the first press must switch it on as well as double the
    // count.
    rig.world.delayOn = false;
    for (const float expected : c.sequence) {
      rig.Press(key::Plus);
      EXPECT_EQ(rig.world.delayCount, expected);
      EXPECT_TRUE(rig.world.delayOn);
    }
    // A further press leaves the last value as it is and does not move it up to the bound itself:
    // 12800 stays 12800. The text is still printed with that value.
    for (int extra = 0; extra < 2; ++extra) {
      rig.Press(key::Plus);
      EXPECT_EQ(rig.world.delayCount, c.sequence.back()) << "stops at the bound";
    }
    EXPECT_EQ(rig.Text(1, 1, 21), c.lastText);
  }
}

TEST(Speed, MinusHalvesDownToOneWithTheDelayOff) {
  for (const Build* build : {&EnglishBuild(), &DutchBuild()}) {
    ProgramRig rig(*build);
    rig.ReadyAsStartUp();
    rig.world.delayCount = 50;
    rig.world.delayOn = false;
    // Halves of 50 have exact float values, so plain equality is right here. After 1.5625 the next
    // half would be 0.78125, below 1, and the count becomes 1 with the delay off.
    for (const float expected : {25.0f, 12.5f, 6.25f, 3.125f, 1.5625f}) {
      rig.Press(key::Minus);
      EXPECT_EQ(rig.world.delayCount, expected);
      EXPECT_TRUE(rig.world.delayOn);
    }
    // The second round starts from 1 and must stay there, with the delay still off.
    for (int atOne = 0; atOne < 2; ++atOne) {
      rig.Press(key::Minus);
      EXPECT_EQ(rig.world.delayCount, 1.0f);
      EXPECT_FALSE(rig.world.delayOn);
    }
    EXPECT_EQ(rig.Text(1, 1, 21),
              build == &EnglishBuild() ? "DRELs faster        1" : "DRELs sneller       1");
    EXPECT_EQ(rig.world.messageText, "") << "feedback is printed, not stored";
  }
}

// --- Sound -----------------------------------------------------------------------------------

TEST(Sound, PeriodTogglesAndTwoRestore) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  RefreshPanel(rig.stage);  // leaves colour 7, which the feedback takes
  rig.Press(key::Period);
  EXPECT_FALSE(rig.world.soundOn);
  EXPECT_EQ(rig.Text(1, 1, 21), "DRELs sound OFF      ");
  EXPECT_EQ(rig.Colour(1, 1), 7);
  rig.Press(key::Period);
  EXPECT_TRUE(rig.world.soundOn);
  EXPECT_EQ(rig.Text(1, 1, 21), "DRELs sound ON       ");
}

// --- Feed point radius and feeding time ------------------------------------------------------

// From the start values (radius 20, feeding time 2 s): one press moves a setting by one, and
// presses past a bound leave it there and still show it.
TEST(FeedPointSettings, StepByOneAndStopAtTheirBoundsStillSpeaking) {
  struct Case {
    std::string_view key;
    int presses;
    float expected;
    std::string_view text;
  };
  // The first four cases take one step. The others run past a bound: from 20, Right reaches 40
  // after 20 presses and has 5 to spare; from 2, Up reaches 10 after 8 and has 4 to spare.
  const Case cases[] = {
      {key::Right, 1, 21, "DRELs feedpoint R21  "},  {key::Left, 1, 19, "DRELs feedpoint R19  "},
      {key::Up, 1, 3, "DRELs feeding  3s    "},      {key::Down, 1, 1, "DRELs feeding  1s    "},
      {key::Right, 25, 40, "DRELs feedpoint R40  "}, {key::Left, 15, 10, "DRELs feedpoint R10  "},
      {key::Up, 12, 10, "DRELs feeding 10s    "},    {key::Down, 5, 1, "DRELs feeding  1s    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " after " << c.presses);
    ProgramRig rig;
    rig.ReadyAsStartUp();
    const std::size_t mark = rig.Mark();
    for (int i = 0; i < c.presses; ++i) rig.Press(c.key);
    const bool radius = c.key == key::Right || c.key == key::Left;
    EXPECT_EQ(radius ? rig.world.feedPoint.radius : rig.world.feedPoint.feedingTime, c.expected);
    // One message for each press, those past the bound included. The blank after the column in
    // "PRINT 1 1 " keeps columns such as 12 from being counted.
    EXPECT_EQ(rig.EventsSince(mark, "PRINT 1 1 ").size(), static_cast<std::size_t>(c.presses));
    EXPECT_EQ(rig.Text(1, 1, 21), c.text);
  }
}

// --- A key during a meal ---------------------------------------------------------------------

TEST(KeyPhase, AKeyDuringAMealIsLost) {
  ProgramRig rig;
  rig.ReadyAsStartUp();
  Worm& one = rig.world.worm(WormId::One);
  FeedPoint& fp = rig.world.feedPoint;
  // The meal is set up by hand: the feed point lies on the element at index length of worm 1, the
  // request of that worm has arrived, and the state is Busy from the present clock time on. This
  // saves steering the worm there.
  fp.x = one.bodyX[one.length];
  fp.y = one.bodyY[one.length];
  fp.fillColour = 12;
  fp.borderColour = 15;
  fp.eatenRadius = fp.radius;
  one.Request(RequestKind::Longer) = RequestState::Arrived;
  rig.world.feedState = FeedState::Busy;
  rig.world.eventStart = rig.console.ClockSeconds();
  rig.world.titleText = EnglishMessages().title;

  // The key goes into the queue and not through Press, since the pass itself must decide when to
  // read it and whether to act on it.
  rig.console.keys().Push(key::F5);
  MainCyclePass(rig.stage);
  EXPECT_TRUE(rig.console.keys().Empty()) << "the key was read";
  EXPECT_EQ(rig.world.selection, Selection::Nothing);

  // The limit of 1000 passes turns a meal that does not end into a failed ASSERT below, where an
  // open loop would hang the test run.
  for (int pass = 0; pass < 1000 && rig.world.feedState == FeedState::Busy; ++pass) {
    MainCyclePass(rig.stage);
  }
  ASSERT_NE(rig.world.feedState, FeedState::Busy) << "the meal ended";
  // Length 18 shows that the Longer meal took effect, so the selection is checked after a finished
  // meal and not after one that was broken off.
  EXPECT_EQ(one.length, 18);
  EXPECT_EQ(rig.world.selection, Selection::Nothing) << "the key does not act when the meal ends";
}

}  // namespace
}  // namespace drels::test
