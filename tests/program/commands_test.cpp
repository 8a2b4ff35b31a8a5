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
#include "tests/program/ui_world.h"
#include "tests/support/scratch.h"

namespace drels::test {
namespace {

bool HasEvent(const std::vector<TraceEvent>& events, std::string_view prefix) {
  for (const TraceEvent& e : events) {
    if (e.event.starts_with(prefix)) return true;
  }
  return false;
}

// The pixels below text row 1, where the worm creatures are drawn.
std::vector<std::uint8_t> Field(const Console& console) {
  const std::uint8_t* data = console.screen().Data();
  return {data + 16 * kScreenWidth, data + kScreenWidth * kScreenHeight};
}

// What the field shows when worm `w` of `world` alone is drawn on an empty screen.
std::vector<std::uint8_t> FieldWithOnly(const World& world, const Build& build, WormId w) {
  HeadlessHost host;
  Console console(host, host.Observer());
  console.OpenGraphicsScreen();
  World copy = world;
  Stage stage{copy, console, build};
  DrawWholeWorm(stage, w);
  return Field(console);
}

void ExpectAllRequestsIdleBut(const World& world, RequestKind kind) {
  for (const Worm& worm : world.pair) {
    for (int k = 0; k < kRequestKinds; ++k) {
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
    std::int16_t selection;
    std::string_view Messages::*text;
    int colour;  // -1: the colour set before the key
  };
  const Case cases[] = {
      {key::F5, 1, &Messages::selectWorm1, 3},
      {key::F6, 2, &Messages::selectWorm2, 2},
      {key::F7, 3, &Messages::selectFeedPoint, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    UiWorld u;
    u.console.SetTextColor(9);
    const std::size_t mark = u.Mark();
    u.Press(c.key);
    const std::string_view text = EnglishMessages().*c.text;
    EXPECT_EQ(u.world.selection, c.selection);
    EXPECT_EQ(u.world.messageText, text);
    EXPECT_EQ(u.Text(1, 1, 20), text);
    EXPECT_EQ(u.Colour(1, 1), c.colour < 0 ? 9 : c.colour);
    EXPECT_TRUE(HasEvent(u.EventsSince(mark), "PRINT 1 30 "));  // the panel was refreshed
  }
}

// --- Property keys on a worm -----------------------------------------------------------------

struct PropertyCase {
  std::string_view key;
  std::int16_t Worm::*property;
  std::int16_t within;  // a value the key changes
  std::int16_t bound;   // the value at which it stops
  int step;
  std::string_view Messages::*text;
  bool drawn;          // length and thickness show in the drawing
  bool speaksAtBound;  // F3 and F11 show their message even when nothing changes
};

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
    for (const std::int16_t selection : {1, 2}) {
      for (const bool atBound : {false, true}) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key[1]) << " selection "
                                        << selection << (atBound ? " at bound" : " within"));
        UiWorld u;
        const WormId w = selection == 1 ? WormId::One : WormId::Two;
        Worm& worm = u.world.worm(w);
        const Worm otherBefore = u.world.worm(Other(w));
        u.world.selection = selection;
        worm.*c.property = atBound ? c.bound : c.within;
        DrawWholeWorm(u.stage, w);
        u.console.SetTextColor(9);
        const std::vector<std::uint8_t> fieldBefore = Field(u.console);
        const std::size_t mark = u.Mark();

        u.Press(c.key);

        const bool changed = !atBound;
        const bool speaks = changed || c.speaksAtBound;
        EXPECT_EQ(worm.*c.property, atBound ? c.bound : c.within + c.step);
        EXPECT_EQ(u.world.worm(Other(w)).*c.property, otherBefore.*c.property);
        EXPECT_EQ(u.world.feedState, FeedState::NoFeedPoint);
        if (speaks) {
          const std::string_view text = EnglishMessages().*c.text;
          EXPECT_EQ(u.world.messageText, text);
          EXPECT_EQ(u.Text(1, 1, static_cast<int>(text.size())), text);
          EXPECT_EQ(u.Colour(1, 1), worm.bodyColour);
          EXPECT_TRUE(HasEvent(u.EventsSince(mark), "PRINT 1 30 "));
          // The panel shows the value after the key.
          const int column = (selection == 1 ? 57 : 68) + (c.property == &Worm::length      ? 0
                                                           : c.property == &Worm::thickness ? 3
                                                                                            : 6);
          EXPECT_EQ(std::stoi(u.Text(1, column, 2)), worm.*c.property);
        } else {
          EXPECT_EQ(u.world.messageText, "");
          EXPECT_TRUE(u.EventsSince(mark).empty()) << "nothing at all at the bound";
        }
        if (c.drawn && changed) {
          EXPECT_EQ(Field(u.console), FieldWithOnly(u.world, u.stage.build, w))
              << "erased with the old values, drawn with the new";
        } else {
          EXPECT_EQ(Field(u.console), fieldBefore) << "not redrawn";
        }
        if (c.key == key::F1 && changed) {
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
    for (const std::int16_t selection : {0, 3}) {
      SCOPED_TRACE(testing::Message()
                   << "kind " << static_cast<int>(c.kind) << " selection " << selection);
      UiWorld u;
      u.world.selection = selection;
      const World before = u.world;
      const std::size_t mark = u.Mark();

      u.Press(c.key);

      EXPECT_EQ(u.world.messageText, EnglishMessages().keyFeed[RandomIndexOf(c.kind)]);
      EXPECT_EQ(u.world.messageText.size(), 20u);
      EXPECT_EQ(u.world.melody, c.melody);
      EXPECT_EQ(u.world.feedPoint.fillColour, c.fillColour);
      EXPECT_EQ(u.world.feedPoint.borderColour, 15);
      EXPECT_EQ(u.world.feedState, FeedState::FeedPointOut);
      ExpectAllRequestsIdleBut(u.world, c.kind);
      EXPECT_EQ(u.world.feedTally, before.feedTally) << "only random feed points are counted";
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(u.world.pair[i].length, before.pair[i].length);
        EXPECT_EQ(u.world.pair[i].thickness, before.pair[i].thickness);
        EXPECT_EQ(u.world.pair[i].stretch, before.pair[i].stretch);
      }
      const auto events = u.EventsSince(mark);
      ASSERT_EQ(events.size(), 2u);
      EXPECT_EQ(events[0].event, PlayEvent(tune::FeedPointPlaced));
      EXPECT_EQ(events[1].event, PrintEvent(1, 1, 15, "DRELs    ???         "));
      const FeedPoint& fp = u.world.feedPoint;
      if (fp.x + fp.radius < kScreenWidth) {
        EXPECT_EQ(u.console.screen().At(fp.x + fp.radius, fp.y), 15) << "the white outline";
      }
    }
  }
}

TEST(PropertyKeys, AFeedPointByKeyReplacesTheOneOutAndEndsAChase) {
  UiWorld u;
  u.console.ScriptRandom({0.25f, 0.25f});
  u.Press(key::F1);
  const FeedPoint first = u.world.feedPoint;
  ASSERT_EQ(u.console.screen().At(first.x + first.radius, first.y), 15);
  u.world.worm(WormId::One).Request(RequestKind::Couple) = RequestState::OnTheWay;

  u.console.ScriptRandom({0.75f, 0.75f});
  u.Press(key::F9);

  EXPECT_EQ(u.console.screen().At(first.x + first.radius, first.y), 0) << "old one wiped";
  EXPECT_NE(u.world.feedPoint.x, first.x);
  ExpectAllRequestsIdleBut(u.world, RequestKind::Shorter);
  EXPECT_EQ(u.world.messageText, EnglishMessages().keyFeed[RandomIndexOf(RequestKind::Shorter)]);
}

TEST(PropertyKeys, FeedPointSignalObeysTheSoundSwitch) {
  UiWorld u;
  u.world.soundOn = 0;
  const std::size_t mark = u.Mark();
  u.Press(key::F2);
  EXPECT_TRUE(u.EventsSince(mark, "PLAY").empty());
  EXPECT_EQ(u.world.feedState, FeedState::FeedPointOut);
}

// --- Couple ----------------------------------------------------------------------------------

TEST(Couple, DoesNothingWithoutASelectedWorm) {
  for (const std::int16_t selection : {0, 3}) {
    UiWorld u;
    u.world.selection = selection;
    const std::size_t mark = u.Mark();
    u.Press(key::Zero);
    EXPECT_TRUE(u.EventsSince(mark).empty());
    EXPECT_EQ(u.world.feedState, FeedState::NoFeedPoint);
    ExpectAllRequestsIdle(u.world);
  }
}

TEST(Couple, StartsTheChaseOfTheSelectedWormWithTheSoundOff) {
  struct Case {
    std::int16_t selection;
    WormId chaser;
    int headColour;
  };
  for (const Case& c : {Case{1, WormId::One, 13}, Case{2, WormId::Two, 12}}) {
    SCOPED_TRACE(c.selection);
    UiWorld u;
    u.world.soundOn = 0;
    u.world.selection = c.selection;
    const std::size_t mark = u.Mark();
    u.Press(key::Zero);
    const auto events = u.EventsSince(mark);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].event, PlayEvent(tune::Fanfare));
    EXPECT_EQ(u.world.messageText, "DRELs coupling      ");
    EXPECT_EQ(u.Text(1, 1, 20), "DRELs coupling      ");
    EXPECT_EQ(u.Colour(1, 1), c.headColour);
    EXPECT_EQ(u.world.melody, tune::CouplingMelody);
    EXPECT_EQ(u.world.feedState, FeedState::FeedPointOut);
    EXPECT_EQ(u.world.worm(c.chaser).Request(RequestKind::Couple), RequestState::OnTheWay);
    EXPECT_EQ(u.world.worm(Other(c.chaser)).Request(RequestKind::Couple), RequestState::Idle);
    EXPECT_EQ(u.world.coupleTally, (std::array<std::int16_t, 2>{0, 0}));
  }
}

TEST(Couple, DuringAChaseRestartsItAndWipesTheLastFeedPointArea) {
  UiWorld u;
  u.world.selection = 1;
  u.Press(key::Zero);
  u.Press(key::F6);
  const FeedPoint& fp = u.world.feedPoint;
  u.console.SetPixel(fp.x, fp.y, 4);  // something in the area of the last feed point
  const std::size_t mark = u.Mark();

  u.Press(key::Zero);

  EXPECT_EQ(u.EventsSince(mark, "PLAY").size(), 1u);
  EXPECT_EQ(u.console.screen().At(fp.x, fp.y), 0);
  EXPECT_EQ(u.world.worm(WormId::One).Request(RequestKind::Couple), RequestState::Idle);
  EXPECT_EQ(u.world.worm(WormId::Two).Request(RequestKind::Couple), RequestState::OnTheWay);
}

TEST(Couple, CallsOffTheFeedPointThatIsOut) {
  UiWorld u;
  u.Press(key::F1);  // nothing selected: a Longer feed point
  const FeedPoint fp = u.world.feedPoint;
  u.Press(key::F5);
  u.Press(key::Zero);
  if (fp.x + fp.radius < kScreenWidth) {
    EXPECT_EQ(u.console.screen().At(fp.x + fp.radius, fp.y), 0);
  }
  for (const Worm& worm : u.world.pair) {
    EXPECT_EQ(worm.Request(RequestKind::Longer), RequestState::Idle);
  }
  EXPECT_EQ(u.world.worm(WormId::One).Request(RequestKind::Couple), RequestState::OnTheWay);
}

// --- No key and ignored keys -----------------------------------------------------------------

TEST(NoKey, GivesTheRandomEventItsChance) {
  UiWorld u;
  u.console.ScriptRandom({0.99f, 0.0f, 0.5f, 0.5f});  // a feed point of random index 0
  u.Press(key::None);
  EXPECT_EQ(u.world.feedState, FeedState::FeedPointOut);
  EXPECT_EQ(u.world.messageText, EnglishMessages().randomFeed[0]);
  EXPECT_EQ(u.world.feedTally[0], 1);
}

TEST(NoKey, AnIgnoredKeyTakesThePassesRandomEvent) {
  for (const std::string_view k : {key::F4, key::F8, key::F12, std::string_view("x")}) {
    UiWorld u;
    u.console.ScriptRandom({0.99f, 0.0f, 0.5f, 0.5f});
    const World before = u.world;
    const std::size_t mark = u.Mark();
    u.Press(k);
    EXPECT_TRUE(u.EventsSince(mark).empty());
    EXPECT_EQ(u.world.feedState, FeedState::NoFeedPoint);
    EXPECT_EQ(u.world.selection, before.selection);
    EXPECT_EQ(u.console.RandomFraction(), 0.99f) << "no fraction was drawn";
  }
}

// --- Stop ------------------------------------------------------------------------------------

TEST(Stop, FanfareShownPanelTitleRecordAndEnd) {
  InScratchDir scratch;  // the statistics file goes into the current directory
  UiWorld u;
  u.world.infoHidden = 1;
  u.world.soundOn = 0;
  u.console.SetTextColor(2);
  const std::size_t mark = u.Mark();

  const Stop stop = StopOf([&] { u.Press(key::Enter); });

  EXPECT_EQ(stop.then, Stop::Then::EndProgram);
  EXPECT_EQ(stop.status, 0);
  EXPECT_EQ(u.world.infoHidden, 0);
  EXPECT_EQ(u.world.messageText, "DRELs               ");
  const auto events = u.EventsSince(mark);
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
  UiWorld u;
  DrawWholeWorm(u.stage, WormId::One);
  u.world.messageText = "DRELs 1...          ";
  RefreshPanel(u.stage);

  u.Press(key::Space);
  EXPECT_EQ(u.world.infoHidden, 1);
  EXPECT_EQ(Field(u.console), std::vector<std::uint8_t>(Field(u.console).size(), 0));
  EXPECT_EQ(u.Text(1), std::string(80, ' ')) << "no remnant of the panel";

  const std::size_t mark = u.Mark();
  u.Press(key::Space);
  EXPECT_EQ(u.world.infoHidden, 0);
  EXPECT_TRUE(HasEvent(u.EventsSince(mark), "PRINT 1 30 "));
  EXPECT_EQ(u.Text(1, 1, 20), "DRELs 1...          ");
  EXPECT_EQ(u.Text(1, 42, 12), "Len Rad Spd:");
}

// --- Speed -----------------------------------------------------------------------------------

TEST(Speed, PlusDoublesUpToTheBuildsBound) {
  struct Case {
    const Build* build;
    float start;
    std::vector<float> sequence;  // after each press; the last repeats at the bound
    std::string_view lastText;
  };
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
    UiWorld u(*c.build);
    u.world.delayCount = c.start;
    u.world.delayOn = 0;
    for (const float expected : c.sequence) {
      u.Press(key::Plus);
      EXPECT_EQ(u.world.delayCount, expected);
      EXPECT_EQ(u.world.delayOn, 1);
    }
    for (int extra = 0; extra < 2; ++extra) {
      u.Press(key::Plus);
      EXPECT_EQ(u.world.delayCount, c.sequence.back()) << "stops at the bound";
    }
    EXPECT_EQ(u.Text(1, 1, 21), c.lastText);
  }
}

TEST(Speed, MinusHalvesDownToOneWithTheDelayOff) {
  for (const Build* build : {&EnglishBuild(), &DutchBuild()}) {
    UiWorld u(*build);
    u.world.delayCount = 50;
    u.world.delayOn = 0;
    for (const float expected : {25.0f, 12.5f, 6.25f, 3.125f, 1.5625f}) {
      u.Press(key::Minus);
      EXPECT_EQ(u.world.delayCount, expected);
      EXPECT_EQ(u.world.delayOn, 1);
    }
    for (int atOne = 0; atOne < 2; ++atOne) {
      u.Press(key::Minus);
      EXPECT_EQ(u.world.delayCount, 1.0f);
      EXPECT_EQ(u.world.delayOn, 0);
    }
    EXPECT_EQ(u.Text(1, 1, 21),
              build == &EnglishBuild() ? "DRELs faster        1" : "DRELs sneller       1");
    EXPECT_EQ(u.world.messageText, "") << "feedback is printed, not stored";
  }
}

// --- Sound -----------------------------------------------------------------------------------

TEST(Sound, PeriodTogglesAndTwoRestore) {
  UiWorld u;
  RefreshPanel(u.stage);  // leaves colour 7, which the feedback takes
  u.Press(key::Period);
  EXPECT_EQ(u.world.soundOn, 0);
  EXPECT_EQ(u.Text(1, 1, 21), "DRELs sound OFF      ");
  EXPECT_EQ(u.Colour(1, 1), 7);
  u.Press(key::Period);
  EXPECT_EQ(u.world.soundOn, 1);
  EXPECT_EQ(u.Text(1, 1, 21), "DRELs sound ON       ");
}

// --- Feed point radius and feeding time ------------------------------------------------------

TEST(FeedPointSettings, StopAtTheirBoundsAndStillSpeak) {
  struct Case {
    std::string_view key;
    int presses;
    float expected;
    std::string_view text;
  };
  const Case cases[] = {
      {key::Right, 25, 40, "DRELs feedpoint R40  "},
      {key::Left, 15, 10, "DRELs feedpoint R10  "},
      {key::Up, 12, 10, "DRELs feeding 10s    "},
      {key::Down, 5, 1, "DRELs feeding  1s    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UiWorld u;
    const std::size_t mark = u.Mark();
    for (int i = 0; i < c.presses; ++i) u.Press(c.key);
    const bool radius = c.key == key::Right || c.key == key::Left;
    EXPECT_EQ(radius ? u.world.feedPoint.radius : u.world.feedPoint.feedingTime, c.expected);
    EXPECT_EQ(u.EventsSince(mark, "PRINT 1 1 ").size(), static_cast<std::size_t>(c.presses));
    EXPECT_EQ(u.Text(1, 1, 21), c.text);
  }
}

TEST(FeedPointSettings, OneStepEachWithinTheBounds) {
  UiWorld u;
  u.Press(key::Right);
  EXPECT_EQ(u.world.feedPoint.radius, 21);
  EXPECT_EQ(u.Text(1, 1, 21), "DRELs feedpoint R21  ");
  u.Press(key::Left);
  u.Press(key::Left);
  EXPECT_EQ(u.world.feedPoint.radius, 19);
  u.Press(key::Up);
  EXPECT_EQ(u.world.feedPoint.feedingTime, 3.0f);
  EXPECT_EQ(u.Text(1, 1, 21), "DRELs feeding  3s    ");
  u.Press(key::Down);
  u.Press(key::Down);
  EXPECT_EQ(u.world.feedPoint.feedingTime, 1.0f);
}

// --- A key during a meal ---------------------------------------------------------------------

TEST(KeyPhase, AKeyDuringAMealIsLost) {
  UiWorld u;
  Worm& one = u.world.worm(WormId::One);
  FeedPoint& fp = u.world.feedPoint;
  fp.x = one.bodyX[one.length];
  fp.y = one.bodyY[one.length];
  fp.fillColour = 12;
  fp.borderColour = 15;
  fp.eatenRadius = fp.radius;
  one.Request(RequestKind::Longer) = RequestState::Arrived;
  u.world.feedState = FeedState::Busy;
  u.world.eventStart = u.console.ClockSeconds();
  u.world.titleText = EnglishMessages().title;

  u.console.keys().Push(key::F5);
  MainCyclePass(u.stage);
  EXPECT_TRUE(u.console.keys().Empty()) << "the key was read";
  EXPECT_EQ(u.world.selection, 0);

  for (int pass = 0; pass < 1000 && u.world.feedState == FeedState::Busy; ++pass) {
    MainCyclePass(u.stage);
  }
  ASSERT_NE(u.world.feedState, FeedState::Busy) << "the meal ended";
  EXPECT_EQ(one.length, 18);
  EXPECT_EQ(u.world.selection, 0) << "the key does not act when the meal ends";
}

}  // namespace
}  // namespace drels::test
