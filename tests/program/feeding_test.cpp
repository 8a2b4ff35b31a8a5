/*
 * Checks the life of a feed point: the random event that calls for it, its placing and drawing,
 * the meal that eats the disc, and the wiping at the end. Random fractions are scripted and the
 * tests move the rig's time themselves, so places, radii and pixels can be compared with known
 * numbers. A request goes from on the way to arrived to idle, while world.feedState goes from no
 * feed point to out to busy and back. Some tests set up one of these stages by hand and call a
 * single feeding function; others let MainCyclePass lead a worm through them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "builds/tunes.h"
#include "console/music.h"
#include "program/feeding.h"
#include "program/main_cycle.h"
#include "program/motion.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

// Differs from every fraction in kEvents and is exact in binary (7/16), so it can be compared with
// == to show where the script stands.
constexpr float kSentinel = 0.4375f;

struct EventCase {
  const char* name;
  std::vector<float> fractions;  // the fractions the event takes
  FeedState before;
  int feedIndex;     // the kind placed, -1 for none
  int couplingWorm;  // 1 or 2 seized by the urge, 0 for none
};

// The first fraction must reach the threshold of 0.95, and a feed point out or a meal under way
// stops the event right after it. The second picks one of eight equal parts: 0.74 x 8 = 5.92 gives
// kind 5, while 6 and 7 stand for the urges of worms 1 and 2. A kind then takes two more fractions
// for its place. An urge takes one, which must be above 0.97 for worm 1 or below 0.03 for worm 2.
const EventCase kEvents[] = {
    {"below the threshold", {0.9499f}, FeedState::NoFeedPoint, -1, 0},
    {"Longer at exactly the threshold", {0.95f, 0.0f, 0.5f, 0.5f}, FeedState::NoFeedPoint, 0, 0},
    {"Shorter", {0.99f, 0.125f, 0.5f, 0.5f}, FeedState::NoFeedPoint, 1, 0},
    {"Thicker", {0.99f, 0.25f, 0.5f, 0.5f}, FeedState::NoFeedPoint, 2, 0},
    {"Thinner", {0.99f, 0.375f, 0.5f, 0.5f}, FeedState::NoFeedPoint, 3, 0},
    {"Faster", {0.99f, 0.5f, 0.5f, 0.5f}, FeedState::NoFeedPoint, 4, 0},
    {"Slower", {0.99f, 0.74f, 0.5f, 0.5f}, FeedState::NoFeedPoint, 5, 0},
    {"worm 1's urge", {0.99f, 0.75f, 0.971f}, FeedState::NoFeedPoint, -1, 1},
    {"no urge at exactly 0.97", {0.99f, 0.8f, 0.97f}, FeedState::NoFeedPoint, -1, 0},
    {"worm 2's urge", {0.99f, 0.875f, 0.0299f}, FeedState::NoFeedPoint, -1, 2},
    {"no urge at 0.03", {0.99f, 0.99f, 0.03f}, FeedState::NoFeedPoint, -1, 0},
    {"a feed point is out", {0.99f}, FeedState::FeedPointOut, -1, 0},
    {"a worm is eating", {0.99f}, FeedState::Busy, -1, 0},
};

TEST(RandomEvent, ChoosesTheEventAndCountsIt) {
  for (const EventCase& c : kEvents) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.feedThreshold = 0.95f;
    rig.world.feedState = c.before;
    std::vector<float> fractions = c.fractions;
    fractions.push_back(kSentinel);
    rig.console.ScriptRandom(fractions);
    RandomEvent(rig.stage);
    // A fraction left over would come back here instead of the sentinel, and one taken too many
    // would have used the sentinel up.
    EXPECT_EQ(rig.console.RandomFraction(), kSentinel);  // exactly these fractions were taken

    std::array<std::int16_t, 6> feedTally{};
    std::array<std::int16_t, 2> coupleTally{};
    if (c.feedIndex >= 0) feedTally[c.feedIndex] = 1;
    if (c.couplingWorm > 0) coupleTally[c.couplingWorm - 1] = 1;
    EXPECT_EQ(rig.world.feedTally, feedTally);
    EXPECT_EQ(rig.world.coupleTally, coupleTally);

    const bool happened = c.feedIndex >= 0 || c.couplingWorm > 0;
    // An urge to couple also sets the state to FeedPointOut, though no disc is placed; when
    // nothing happens the state stays as it was.
    EXPECT_EQ(rig.world.feedState, happened ? FeedState::FeedPointOut : c.before);
    for (RequestKind k : kFeedKinds) {
      // A feed point is sought by both worms at once, so both get the request; an urge to couple
      // goes to one worm alone.
      const bool sought = c.feedIndex >= 0 && FeedKindByIndex(c.feedIndex).kind == k;
      for (const Worm& worm : rig.world.pair) {
        EXPECT_EQ(worm.Request(k), sought ? RequestState::OnTheWay : RequestState::Idle);
      }
    }
    for (int w = 0; w < 2; ++w) {
      EXPECT_EQ(rig.world.pair[w].Request(RequestKind::Couple),
                c.couplingWorm == w + 1 ? RequestState::OnTheWay : RequestState::Idle);
    }
    if (c.feedIndex >= 0) {
      const FeedKind& kind = FeedKindByIndex(c.feedIndex);
      EXPECT_EQ(rig.world.messageText, EnglishBuild().text.randomFeed[c.feedIndex]);
      EXPECT_EQ(rig.world.melody, kind.melody);
      EXPECT_EQ(rig.world.feedPoint.fillColour, kind.fillColour);
      EXPECT_EQ(rig.world.feedPoint.borderColour, 15);
      // Both place fractions in the table are 0.5, so the centre is the middle of the 640 x 480
      // screen.
      EXPECT_EQ(rig.world.feedPoint.x, 320);
      EXPECT_EQ(rig.world.feedPoint.y, 240);
    }
    if (c.couplingWorm > 0) {
      EXPECT_EQ(rig.world.melody, tune::CouplingMelody);
      EXPECT_EQ(rig.Plays(tune::Fanfare), 1);
    }
  }
}

// The counts are signed 16-bit numbers with 32767 as their largest value; one more would not fit,
// so the count has to stay there.
TEST(RandomEvent, TalliesStopAtTheLargestCount) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.feedThreshold = 0.95f;
  rig.world.feedTally[2] = 32767;
  rig.world.coupleTally[1] = 32767;
  rig.console.ScriptRandom({0.99f, 0.25f, 0.5f, 0.5f});
  RandomEvent(rig.stage);
  // The first event left a feed point out, and in that state the second would end after its first
  // fraction without reaching the tally.
  rig.world.feedState = FeedState::NoFeedPoint;
  // 0.875 picks worm 2, and 0.01 is below 0.03, so the urge does happen and the full tally is
  // really put to the test.
  rig.console.ScriptRandom({0.99f, 0.875f, 0.01f});
  RandomEvent(rig.stage);
  EXPECT_EQ(rig.world.feedTally[2], 32767);
  EXPECT_EQ(rig.world.coupleTally[1], 32767);
}

struct PlaceCase {
  float u, v;
  int x, y;
};

// 640 / 256 = 2.5 and 480 / 64 = 7.5: exact halves go to the even neighbour.
const PlaceCase kPlaces[] = {
    {1.0f / 256, 1.0f / 64, 2, 8},
    {3.0f / 256, 3.0f / 64, 8, 22},
    {0.0f, 0.0f, 0, 0},
    {0.99999994f, 0.99999994f, 640, 480},
};

// The first fraction times 640 gives x, the second times 480 gives y. 3/256 leads to 7.5 and so to
// 8, 3/64 leads to 22.5 and so to 22. A fraction just under 1 rounds up to 640 and 480, one past
// the last column and row, so a centre may lie off the screen.
TEST(PlaceFeedPoint, CentreIsNearestWithHalvesToEven) {
  for (const PlaceCase& c : kPlaces) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.console.ScriptRandom({c.u, c.v});
    PlaceFeedPoint(rig.stage);
    EXPECT_EQ(rig.world.feedPoint.x, c.x) << c.u;
    EXPECT_EQ(rig.world.feedPoint.y, c.y) << c.v;
    EXPECT_EQ(rig.world.feedState, FeedState::FeedPointOut);
  }
}

TEST(PlaceFeedPoint, ShowsAWhiteOutlineAndTheHiddenMessage) {
  for (const bool soundOn : {false, true}) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.soundOn = soundOn;
    rig.console.ScriptRandom({0.5f, 0.5f});
    PlaceFeedPoint(rig.stage);
    EXPECT_EQ(rig.Text(1, 1, 21), "DRELs    ???         ");
    EXPECT_EQ(rig.Colour(1, 1), 15);
    // The rightmost point of the outline: centre 320 plus radius 20.
    EXPECT_EQ(rig.Pixel(340, 240), 15);
    EXPECT_EQ(rig.Pixel(320, 240), 0);  // not filled yet
    EXPECT_EQ(rig.Plays(tune::FeedPointPlaced), soundOn ? 1 : 0);
  }
}

// The scripted fractions put the centres at (100, 100) and (400, 300). The outline of the first
// spans 80 to 120 both ways, so the box from 70 to 129 holds it whole and must be blank
// afterwards.
TEST(PlaceFeedPoint, ASecondFeedPointFirstErasesTheFirst) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.console.ScriptRandom({100.0f / 640, 100.0f / 480, 400.0f / 640, 300.0f / 480});
  PlaceFeedPoint(rig.stage);
  ASSERT_EQ(rig.Pixel(120, 100), 15);
  PlaceFeedPoint(rig.stage);
  EXPECT_EQ(rig.world.feedPoint.x, 400);
  for (int y = 70; y < 130; ++y) {
    for (int x = 70; x < 130; ++x) ASSERT_EQ(rig.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(rig.Pixel(420, 300), 15);
}

TEST(PlaceFeedPoint, ACentreOffTheScreenIsDrawnClippedAndReached) {
  const PlaceCase kOff[] = {{0.99999994f, 0.99999994f, 640, 480}, {0.5f, 0.0f, 320, 0}};
  for (const PlaceCase& c : kOff) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.soundOn = true;
    rig.world.melody = tune::Kind[0];
    rig.console.ScriptRandom({c.u, c.v});
    PlaceFeedPoint(rig.stage);
    int white = 0;
    // The box reaches one pixel beyond the radius of 20 and is cut at the screen edges, as Pixel
    // is to be asked for places on the screen only.
    for (int y = std::max(c.y - 21, 0); y < std::min(c.y + 22, kScreenHeight); ++y) {
      for (int x = std::max(c.x - 21, 0); x < std::min(c.x + 22, kScreenWidth); ++x) {
        white += rig.Pixel(x, y) == 15 ? 1 : 0;
      }
    }
    EXPECT_GT(white, 10);  // the part of the outline on the screen
    Worm& one = rig.worm(WormId::One);
    one.Request(RequestKind::Longer) = RequestState::OnTheWay;
    int passes = 0;
    // The limit of 200 passes ends the loop if the worm never gets there; the check after it then
    // fails instead of the test hanging.
    while (one.Request(RequestKind::Longer) == RequestState::OnTheWay && passes < 200) {
      MainCyclePass(rig.stage);
      ++passes;
    }
    EXPECT_EQ(one.Request(RequestKind::Longer), RequestState::Arrived) << c.x << "," << c.y;
    // Passes within reach put an o3 in front of the melody, so two at the start show that the worm
    // was near for more than one pass. The melody with its marks is then played once.
    EXPECT_EQ(rig.world.melody.substr(0, 4), "o3o3");
    EXPECT_EQ(rig.Plays(rig.world.melody), 1);
  }
}

// A disc as an arrival leaves it: filled, eaten radius R, the meal starting now.
void ArriveAt(ProgramRig& rig, RequestKind k) {
  FeedPoint& fp = rig.world.feedPoint;
  fp.x = 320, fp.y = 240;
  fp.fillColour = FeedKindOf(k).fillColour;
  fp.borderColour = 15;
  rig.console.DrawCircle(fp.x, fp.y, fp.radius, 15);
  // The fill spreads until it meets colour 15, so the outline has to be closed before it.
  rig.console.FillRegion(fp.x, fp.y, fp.fillColour, 15);
  fp.eatenRadius = fp.radius;
  // The meal is timed from this moment, so tests advance the clock after ArriveAt and not before.
  rig.world.eventStart = rig.console.ClockSeconds();
  rig.world.feedState = FeedState::Busy;
  rig.worm(WormId::One).Request(k) = RequestState::Arrived;
}

void Eat(ProgramRig& rig, bool good) {
  if (good) {
    DrawEatingGood(rig.stage);
  } else {
    DrawEatingBad(rig.stage);
  }
}

// The radius left is worked out from the time eaten and not from the number of calls, so one late
// call must leave the same radius and the same picture as many early ones. The target is 20 x (1 -
// t / 2), which at 1.45 s is 20 x 0.275 = 5.5, and the whole radius below it is 5.
TEST(DrawEating, KeepsPaceWithTheClockWhateverThePassRate) {
  for (bool good : {true, false}) {
    SCOPED_TRACE(good ? "good food" : "bad food");
    // 1.45 s of a 2 s meal: the target radius is 5.5.
    ProgramRig once;
    once.ReadyStraight();
    ArriveAt(once, good ? RequestKind::Longer : RequestKind::Shorter);
    once.host.Advance(1.45);
    Eat(once, good);
    Eat(once, good);  // the outline that the first rings took comes back
    for (double rate : {0.001, 0.05, 0.29}) {
      SCOPED_TRACE(rate);
      ProgramRig often;
      often.ReadyStraight();
      ArriveAt(often, good ? RequestKind::Longer : RequestKind::Shorter);
      const double start = often.host.Elapsed();
      while (often.host.Elapsed() - start < 1.45) {
        often.host.Advance(rate);
        Eat(often, good);
        const double eaten = often.host.Elapsed() - start;
        const double target = 20 * (1 - eaten / 2);
        // The clock is single precision: at noon it moves in steps of 1/256 s.
        ASSERT_LE(often.world.feedPoint.eatenRadius, target + 0.1);
        ASSERT_GE(often.world.feedPoint.eatenRadius, target - 1.1);
      }
      // No time has passed since the last call, so this one eats nothing more; it matches the
      // second call on the other rig, which brings the outline back.
      Eat(often, good);
      EXPECT_EQ(often.world.feedPoint.eatenRadius, once.world.feedPoint.eatenRadius);
      EXPECT_TRUE(std::equal(often.console.screen().Data(),
                             often.console.screen().Data() + kScreenWidth * kScreenHeight,
                             once.console.screen().Data()));
    }
    EXPECT_EQ(once.world.feedPoint.eatenRadius, 5);
  }
}

// Good food is eaten from the outline inwards, bad food from the centre outwards, though
// eatenRadius counts down in both. After 1.9999 s the target is 0.001, so the radius is 0 just
// before the meal ends. After 0.01 s it is 19.9, so bad food has lost its first ring, which is the
// centre pixel alone.
TEST(DrawEating, GoodFoodStopsAtRadiusOneAndBadFoodStartsAtTheCentre) {
  ProgramRig good;
  good.ReadyStraight();
  ArriveAt(good, RequestKind::Thicker);
  good.host.Advance(1.0);
  DrawEatingGood(good.stage);  // the first rings take the outline with them
  good.host.Advance(0.9999);
  DrawEatingGood(good.stage);
  EXPECT_EQ(good.world.feedPoint.eatenRadius, 0);
  EXPECT_EQ(good.Pixel(320, 240), 14);  // the centre is never eaten
  EXPECT_EQ(good.Pixel(340, 240), 15);  // the outline is drawn again
  EXPECT_EQ(good.Pixel(330, 240), 0);

  ProgramRig bad;
  bad.ReadyStraight();
  ArriveAt(bad, RequestKind::Thinner);
  bad.host.Advance(0.01);
  DrawEatingBad(bad.stage);
  EXPECT_EQ(bad.world.feedPoint.eatenRadius, 19);
  EXPECT_EQ(bad.Pixel(320, 240), 0);  // a ring of radius 0 first
  EXPECT_EQ(bad.Pixel(321, 240), 9);
}

TEST(EraseFeedPoint, BlanksOneAndAFifteenthRadiusAroundTheCentre) {
  ProgramRig rig;
  rig.ReadyStraight();
  FeedPoint& fp = rig.world.feedPoint;
  fp.x = 320, fp.y = 240;
  rig.LayStraight(WormId::Two, 260, 240, kRight);  // worm 2 lies across the disc
  DrawWholeWorm(rig.stage, WormId::Two);
  rig.console.DrawCircle(320, 240, 20, 15);
  EraseFeedPoint(rig.stage);
  for (int y = 200; y < 280; ++y) {
    for (int x = 280; x < 360; ++x) {
      const double d = std::hypot(x - 320, y - 240);
      // The wiped radius is 1.15 x 20 = 23; the check stops half a pixel short of it, where
      // rounding at the rim has no say.
      if (d <= 22.5) {
        ASSERT_EQ(rig.Pixel(x, y), 0) << x << "," << y;
      }
      // Colour 8 must be absent from the whole box, beyond the wiped disc too.
      ASSERT_NE(rig.Pixel(x, y), 8) << x << "," << y;
    }
  }
  // Worm 2's entries are 6 pixels apart, so entry 2 lies at 272, 48 pixels from the centre and
  // well outside the wiped disc.
  EXPECT_NE(rig.Pixel(260 + 6 * 2, 240), 0);  // the other circles stay
}

TEST(FinishEating, ErasesAppliesAndRestoresTheTitle) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.infoHidden = true;
  rig.world.titleText = EnglishBuild().text.blankTitle;
  rig.console.MoveCursor(1, 1);
  rig.console.PrintText("DRELs longer        ");
  Worm& one = rig.worm(WormId::One);
  rig.LayStraight(WormId::One, 305 - 17 * 8, 240, kRight);  // head at 305
  ArriveAt(rig, RequestKind::Longer);
  rig.LayStraight(WormId::Two, 330, 200, kDown);  // across the disc
  DrawWholeWorm(rig.stage, WormId::Two);
  FinishEating(rig.stage, WormId::One, RequestKind::Longer);
  EXPECT_EQ(one.length, 18);
  EXPECT_EQ(one.Request(RequestKind::Longer), RequestState::Idle);
  EXPECT_EQ(rig.world.feedState, FeedState::NoFeedPoint);
  EXPECT_EQ(rig.world.eventStart, 0);
  EXPECT_EQ(rig.Text(1, 1, 20), std::string(20, ' '));
  EXPECT_EQ(rig.Pixel(330, 240), 0);               // worm 2's circle inside the disc is blank
  // This point is 15 pixels from the centre, inside the wiped radius of 23, so the head shows here
  // only if the eater is drawn after the wiping.
  EXPECT_EQ(rig.Pixel(305, 240), one.headColour);  // the eater is drawn whole again
}

TEST(MainCyclePass, ARadiusChangedWhileOutRulesTheMealAndLeavesTheOldOutline) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.melody = tune::Kind[2];
  rig.world.messageText = "DRELs thicker       ";
  rig.world.feedPoint.fillColour = 14;
  rig.world.feedPoint.borderColour = 15;
  rig.console.ScriptRandom({0.5f, 0.5f});
  PlaceFeedPoint(rig.stage);  // at (320, 240), R 20
  // Changed after the outline of radius 20 is on the screen, so from here on the world's radius
  // and the drawn one differ.
  rig.world.feedPoint.radius = 10;
  Worm& one = rig.worm(WormId::One);
  one.Request(RequestKind::Thicker) = RequestState::OnTheWay;
  rig.LayStraight(WormId::One, 280 - 17 * 8, 240, kRight);  // head at 280
  float arrivedAt = 0;
  for (int pass = 0; pass < 20 && one.Request(RequestKind::Thicker) != RequestState::Arrived;
       ++pass) {
    MainCyclePass(rig.stage);
    arrivedAt = 320.0f - one.bodyX[one.length];
  }
  ASSERT_EQ(one.Request(RequestKind::Thicker), RequestState::Arrived);
  // From 40 pixels away a straight approach in steps of 8 comes to 32 and then 24, and 24 lies
  // within these limits of 17 and 25. With the old radius they would be 27 and 35, and the worm
  // would stop at 32.
  EXPECT_LE(arrivedAt, 7 + 10 + 8);  // the new R decides the arrival
  EXPECT_GT(arrivedAt, 7 + 10);
  EXPECT_EQ(rig.world.feedPoint.eatenRadius, 10);
  EXPECT_EQ(rig.Pixel(330, 240), 15);  // the new outline
  EXPECT_EQ(rig.Pixel(335, 240), 0);   // no fill beyond it
  // Longer than the 2 s a meal takes, so the next pass finishes it.
  rig.host.Advance(2.5);
  MainCyclePass(rig.stage);
  EXPECT_EQ(one.thickness, 8);
  EXPECT_EQ(rig.Pixel(328, 240), 0);   // wiped within 1.15 x 10
  EXPECT_EQ(rig.Pixel(340, 240), 15);  // the old outline stays
  EXPECT_EQ(rig.Pixel(320, 220), 15);
}

TEST(MainCyclePass, EachPassWithinReachPutsAContestMark) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.soundOn = true;
  rig.world.melody = tune::Kind[0];
  FeedPoint& fp = rig.world.feedPoint;
  fp.x = 320, fp.y = 240;
  rig.world.feedState = FeedState::FeedPointOut;
  Worm& one = rig.worm(WormId::One);
  one.Request(RequestKind::Longer) = RequestState::OnTheWay;
  rig.LayStraight(WormId::One, 419, 240, kRight);
  // The head is moved onto the point where the tail was laid, 99 pixels from the centre and just
  // inside the reach of 100.
  rig.PutHead(WormId::One, 419, 240);
  for (int pass = 0; pass < 3; ++pass) MainCyclePass(rig.stage);  // heads at 99, 91, 83 pixels
  EXPECT_EQ(rig.world.melody, "o3o3o3l21cp21g");
  MusicState once, thrice;
  const std::vector<Tone> one3 = ParseMusic("o3l21cp21g", once);
  const std::vector<Tone> three3 = ParseMusic(rig.world.melody, thrice);
  // The marks only set octave 3 again, so the notes keep their pitch and no tone is added. The
  // sizes must agree before the loop may index both lists.
  ASSERT_EQ(one3.size(), three3.size());
  for (std::size_t i = 0; i < one3.size(); ++i) {
    EXPECT_EQ(one3[i].frequencyHz, three3[i].frequencyHz);
  }
}

}  // namespace
}  // namespace drels::test
