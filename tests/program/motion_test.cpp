/*
 * Checks how the worms move: roaming at random, heading for the feed point, chasing the other
 * worm's tail, and whole passes of the main cycle, plus drawing and erasing a worm. A test readies
 * a fresh ProgramRig, overwrites positions, requests and sizes, runs a step and reads the result
 * from the World, the headless screen and the music trace. The order of that setup matters:
 * ReadyStraight resets the world, and LayStraight places entries from the current length and
 * stretch, so PutHead has to follow both. Entry 0 of a body is the tail, entry `length` the head.
 */
#include <gtest/gtest.h>

#include "builds/tunes.h"
#include "program/main_cycle.h"
#include "program/motion.h"
#include "tests/program/program_rig.h"

namespace drels::test {
namespace {

// The head is held one thickness inside the field: x from t to 639 - t, y from 16 + t to 479 - t,
// where the top 16 rows belong to the message line. With thickness 7 a head at 628 proposes 636
// and is stored at 632; with thickness 20 the limit on that side is 619.
struct ClampCase {
  const char* name;
  std::int16_t thickness;
  int headX, headY;
  float heading;
  int x, y;  // where the head is stored
};

// Stretch 8, heading kept: the proposed head is 8 pixels along the heading.
const ClampCase kClamp[] = {
    {"right edge, thickness 7", 7, 628, 240, kRight, 632, 240},
    {"under the message line, thickness 7", 7, 300, 28, kUp, 300, 23},
    {"left edge, thickness 7", 7, 5, 240, kLeft, 7, 240},
    {"bottom edge, thickness 7", 7, 300, 470, kDown, 300, 472},
    {"right edge, thickness 20", 20, 630, 240, kRight, 619, 240},
    {"left edge, thickness 20", 20, 10, 240, kLeft, 20, 240},
    {"bottom edge, thickness 20", 20, 300, 470, kDown, 300, 459},
    {"under the message line, thickness 20", 20, 300, 30, kUp, 300, 36},
    {"inside, no clamp", 7, 300, 240, kRight, 308, 240},
};

// The clamp changes the stored position but not the heading, so a worm pressed against an edge
// still points outwards afterwards. No ShiftBody is needed here, because RandomStep takes the head
// entry itself as its starting point.
TEST(RandomStep, HoldsTheHeadWithinTheEdges) {
  for (const ClampCase& c : kClamp) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.ReadyStraight();
    Worm& one = rig.worm(WormId::One);
    one.thickness = c.thickness;
    one.heading = c.heading;
    rig.PutHead(WormId::One, c.headX, c.headY);
    rig.PutHead(WormId::Two, 100, 100);  // too far from every case to repel
    rig.console.ScriptRandom({kKeepHeading});
    RandomStep(rig.stage, WormId::One);
    EXPECT_EQ(one.bodyX[one.length], c.x);
    EXPECT_EQ(one.bodyY[one.length], c.y);
    EXPECT_FLOAT_EQ(one.heading, c.heading);
  }
}

// x stays at 639 - 7 = 632 while y goes on growing, because the two coordinates are clamped
// separately.
TEST(RandomStep, SlidesAlongAnEdgeWithoutTurning) {
  ProgramRig rig;
  rig.ReadyStraight();
  Worm& one = rig.worm(WormId::One);
  one.heading = 0.5f;  // down and to the right, into the right edge
  rig.PutHead(WormId::One, 632, 200);
  for (int step = 1; step <= 5; ++step) {
    rig.console.ScriptRandom({kKeepHeading});
    ShiftBody(rig.stage, WormId::One);
    RandomStep(rig.stage, WormId::One);
    EXPECT_EQ(one.bodyX[one.length], 632);
    // The step is rounded to whole pixels each time and the next one starts from the rounded
    // position, so five steps give 20 pixels and not the 19 that 5 * 3.84 would come to.
    EXPECT_EQ(one.bodyY[one.length], 200 + 4 * step);  // 8 sin 0.5 = 3.8 a step
  }
  EXPECT_FLOAT_EQ(one.heading, 0.5f);
}

// The turn is (2u - 1) times the turn range, which is 1 radian here: u = 0.25 gives -0.5 and u =
// 0.75 gives 0.5. The last fraction is the largest float below 1, so the turn stays within the
// range at both ends.
TEST(RandomStep, TurnsByAtMostTheTurnRange) {
  const struct {
    float u;
    float heading;
  } cases[] = {{0.0f, -1.0f}, {0.25f, -0.5f}, {0.75f, 0.5f}, {0.99999994f, 1.0f}};
  for (const auto& c : cases) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.worm(WormId::One).heading = 0;
    rig.console.ScriptRandom({c.u});
    RandomStep(rig.stage, WormId::One);
    EXPECT_NEAR(rig.worm(WormId::One).heading, c.heading, 1e-6f) << "u " << c.u;
  }
}

// Two distances decide a step, both measured before the head moves: strictly below 100 the worm
// claims the feed point, and at R + thickness + stretch = 20 + 7 + 8 = 35 or less it arrives and
// stays where it is. That is why the row at 36 ends 28 away and still counts as on the way. The
// row at (160, 180) lies 60 across and 80 down, so its step of 8 splits into 4.8 and 6.4, stored
// as 5 and 6. A head on the centre has no direction to step in and must simply arrive.
struct SeekCase {
  const char* name;
  int headX, headY;
  int feedX, feedY;
  int x, y;     // head after the step
  bool claims;  // the other worm's request is cleared
  bool arrives;
};

// Worm 1: thickness 7, stretch 8; R 20, so it arrives within 35.
const SeekCase kSeek[] = {
    {"straight down", 100, 100, 100, 200, 100, 108, false, false},
    {"exactly 100 away: no claim", 100, 100, 160, 180, 105, 106, false, false},
    {"99.98 away: claim", 100, 100, 199, 114, 108, 101, true, false},
    {"exactly 35 away: arrival", 100, 100, 121, 128, 100, 100, true, true},
    {"36 away: one more step", 100, 100, 136, 100, 108, 100, true, false},
    {"on the centre", 100, 100, 100, 100, 100, 100, true, true},
};

TEST(SeekStep, MovesClaimsAndArrives) {
  for (const SeekCase& c : kSeek) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.feedPoint.x = static_cast<std::int16_t>(c.feedX);
    rig.world.feedPoint.y = static_cast<std::int16_t>(c.feedY);
    rig.world.feedPoint.fillColour = 12;
    rig.world.feedPoint.borderColour = 15;
    rig.world.feedState = FeedState::FeedPointOut;
    rig.world.melody = tune::Kind[0];
    // Both worms want the same thing, so a claim by worm 1 shows as worm 2's request falling back
    // to Idle.
    for (Worm& worm : rig.world.pair) worm.Request(RequestKind::Longer) = RequestState::OnTheWay;
    rig.PutHead(WormId::One, c.headX, c.headY);
    SeekStep(rig.stage, WormId::One, RequestKind::Longer);
    const Worm& one = rig.worm(WormId::One);
    EXPECT_EQ(one.bodyX[one.length], c.x);
    EXPECT_EQ(one.bodyY[one.length], c.y);
    EXPECT_EQ(rig.worm(WormId::Two).Request(RequestKind::Longer),
              c.claims ? RequestState::Idle : RequestState::OnTheWay);
    // A claim puts the worm's octave in front of the melody: "o3" for worm 1, "o2" for worm 2.
    // Arriving within the claim distance adds it too.
    EXPECT_EQ(rig.world.melody, std::string(c.claims ? "o3" : "") + "l21cp21g");
    EXPECT_EQ(one.Request(RequestKind::Longer),
              c.arrives ? RequestState::Arrived : RequestState::OnTheWay);
    EXPECT_EQ(rig.world.feedState, c.arrives ? FeedState::Busy : FeedState::FeedPointOut);
  }
}

// The sound flag decides only whether the melody is heard; the state, colours, message and drawing
// of an arrival must come out the same either way.
TEST(SeekStep, ArrivalShowsTheKindAndStartsTheMeal) {
  for (const bool soundOn : {false, true}) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.soundOn = soundOn;
    FeedPoint& fp = rig.world.feedPoint;
    fp.x = 300, fp.y = 300, fp.fillColour = 9, fp.borderColour = 15;
    rig.world.feedState = FeedState::FeedPointOut;
    // The melody as two earlier steps within the claim distance would have left it. The arriving
    // step adds a third "o2" before it plays, hence the string expected below.
    rig.world.melody = "o2o2" + std::string(tune::Kind[3]);
    rig.world.messageText = "DRELs thinner       ";
    Worm& two = rig.worm(WormId::Two);
    two.Request(RequestKind::Thinner) = RequestState::OnTheWay;
    rig.LayStraight(WormId::Two, 200, 300, kRight);  // head at 248: 52 away, arrives within 39
    // Moves the head entry alone, to 30 from the centre, which is inside 20 + 13 + 6 = 39. The
    // other entries stay where LayStraight put them.
    rig.PutHead(WormId::Two, 270, 300);
    const float before = rig.console.ClockSeconds();
    SeekStep(rig.stage, WormId::Two, RequestKind::Thinner);
    EXPECT_EQ(two.Request(RequestKind::Thinner), RequestState::Arrived);
    EXPECT_EQ(rig.world.feedState, FeedState::Busy);
    EXPECT_EQ(two.bodyColour, 7);  // bad food
    EXPECT_EQ(fp.eatenRadius, 20);
    EXPECT_GE(rig.world.eventStart, before);
    EXPECT_EQ(rig.Plays("o2o2o2l21fp21c"), soundOn ? 1 : 0);
    EXPECT_EQ(rig.Text(1, 1, 20), "DRELs thinner       ");
    EXPECT_EQ(rig.Colour(1, 1), 9);
    EXPECT_EQ(rig.Pixel(300, 300), 9);  // the disc filled with the kind's colour
    // 300 plus the radius of 20 lies on the rim, which takes the border colour and not the fill.
    EXPECT_EQ(rig.Pixel(320, 300), 15);
    EXPECT_EQ(rig.Pixel(two.bodyX[3], two.bodyY[3]), two.headColour);  // drawn whole
  }
}

// Thicker, Longer and Faster are good food and give the worm its base colour plus 8: 3 becomes 11
// for worm 1, 2 becomes 10 for worm 2. Slower, Shorter and Thinner give 7 to either worm. The head
// starts on the centre, so the first step already arrives.
TEST(SeekStep, ArrivalColourTellsGoodFromBadFood) {
  const struct {
    WormId w;
    RequestKind k;
    std::int16_t colour;
  } cases[] = {{WormId::One, RequestKind::Thicker, 11}, {WormId::Two, RequestKind::Longer, 10},
               {WormId::One, RequestKind::Slower, 7},   {WormId::Two, RequestKind::Faster, 10},
               {WormId::One, RequestKind::Shorter, 7},  {WormId::Two, RequestKind::Thinner, 7}};
  for (const auto& c : cases) {
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.feedPoint.x = 320, rig.world.feedPoint.y = 300;
    rig.worm(c.w).Request(c.k) = RequestState::OnTheWay;
    rig.PutHead(c.w, 320, 300);
    SeekStep(rig.stage, c.w, c.k);
    EXPECT_EQ(rig.worm(c.w).bodyColour, c.colour);
  }
}

// Worm 1 acts first in a pass. At 90 it is inside the claim distance, so it clears worm 2's
// request before worm 2 gets its turn, although worm 2 is nearer. Swapping the two in the main
// cycle would change the winner.
TEST(MainCyclePass, WormOneKeepsAFeedPointBothReachInOnePass) {
  ProgramRig rig;
  rig.ReadyStraight();
  rig.world.feedPoint.x = 320, rig.world.feedPoint.y = 240;
  rig.world.feedState = FeedState::FeedPointOut;
  rig.world.melody = tune::Kind[2];
  for (Worm& worm : rig.world.pair) worm.Request(RequestKind::Thicker) = RequestState::OnTheWay;
  rig.LayStraight(WormId::One, 410, 240, kRight);
  rig.PutHead(WormId::One, 410, 240);  // 90 away
  rig.PutHead(WormId::Two, 270, 240);  // 50 away, nearer
  MainCyclePass(rig.stage);
  EXPECT_EQ(rig.worm(WormId::One).Request(RequestKind::Thicker), RequestState::OnTheWay);
  EXPECT_EQ(rig.worm(WormId::Two).Request(RequestKind::Thicker), RequestState::Idle);
  EXPECT_EQ(rig.world.melody, "o3l21fp21>c");
}

TEST(MainCyclePass, AnEatingWormStandsStillWhileTheOtherMoves) {
  ProgramRig rig;
  rig.ReadyStraight();
  FeedPoint& fp = rig.world.feedPoint;
  fp.x = 320, fp.y = 240;
  rig.world.feedState = FeedState::FeedPointOut;
  Worm& one = rig.worm(WormId::One);
  one.Request(RequestKind::Longer) = RequestState::OnTheWay;
  rig.PutHead(WormId::One, 330, 240);
  MainCyclePass(rig.stage);
  ASSERT_EQ(one.Request(RequestKind::Longer), RequestState::Arrived);
  // A copy, because `one` refers to the live worm and would otherwise be compared with itself.
  const Worm eating = one;
  const Worm& two = rig.worm(WormId::Two);
  for (int pass = 0; pass < 20; ++pass) {
    const std::int16_t x = two.bodyX[two.length], y = two.bodyY[two.length];
    MainCyclePass(rig.stage);
    EXPECT_EQ(one.bodyX, eating.bodyX);
    EXPECT_EQ(one.bodyY, eating.bodyY);
    // Either coordinate may stand still on its own, for example when the head slides along an
    // edge, so one change is enough.
    EXPECT_TRUE(two.bodyX[two.length] != x || two.bodyY[two.length] != y) << "pass " << pass;
  }
  EXPECT_EQ(one.Request(RequestKind::Longer), RequestState::Arrived);
}

// The other worm's stretch sets both the length of a step and the distance that counts as a
// meeting; the chaser's own stretch plays no part. With 15 against 5, a tail 10 away brings a step
// of 5 and no meeting, since the distance is taken before the step. A tail 5 away is met without
// moving.
struct ChaseCase {
  const char* name;
  std::int16_t chaserStretch, otherStretch;
  int tailDistance;  // straight to the right of the chaser's head
  bool meets;
  int step;  // how far the head moved
};

const ChaseCase kChase[] = {
    {"steps by the other's stretch", 3, 10, 100, false, 10},
    {"a long chaser steps short", 15, 5, 10, false, 5},
    {"meets within the other's stretch", 15, 5, 5, true, 0},
    {"meets on the tail", 2, 6, 0, true, 0},
};

TEST(ChaseStep, MovesAndMeetsByTheOtherWormsStretch) {
  for (const ChaseCase& c : kChase) {
    SCOPED_TRACE(c.name);
    ProgramRig rig;
    rig.ReadyStraight();
    rig.world.melody = tune::CouplingMelody;
    rig.world.messageText = "DRELs coupling      ";
    rig.world.feedState = FeedState::FeedPointOut;
    Worm& one = rig.worm(WormId::One);
    Worm& two = rig.worm(WormId::Two);
    one.stretch = c.chaserStretch;
    // Set before LayStraight, which spaces worm 2's entries by its stretch. The tail, entry 0,
    // lands at the given distance whatever the stretch is.
    two.stretch = c.otherStretch;
    one.Request(RequestKind::Couple) = RequestState::OnTheWay;
    rig.PutHead(WormId::One, 300, 200);
    rig.LayStraight(WormId::Two, 300 + c.tailDistance, 200, kRight);
    ChaseStep(rig.stage, WormId::One);
    EXPECT_EQ(one.bodyX[one.length], 300 + c.step);
    EXPECT_EQ(one.bodyY[one.length], 200);
    EXPECT_EQ(one.Request(RequestKind::Couple),
              c.meets ? RequestState::Arrived : RequestState::OnTheWay);
    EXPECT_EQ(rig.world.feedState, c.meets ? FeedState::Busy : FeedState::FeedPointOut);
    // The meeting tune plays with the sound off; the chase is drawn in the head colour.
    EXPECT_EQ(rig.Plays(tune::CouplingMelody), c.meets ? 1 : 0);
    // 13 is worm 1's head colour and 3 its base body colour.
    EXPECT_EQ(one.bodyColour, c.meets ? 3 : 13);
    if (c.meets) {
      EXPECT_EQ(rig.Text(1, 1, 20), "DRELs coupling      ");
    }
  }
}

// Drawing skips the circle of entry 0 but erasing covers it, so a tail circle left on the screen
// goes when the worm is erased.
TEST(DrawWholeWorm, LeavesTheTailCircleToTheErase) {
  ProgramRig rig;
  rig.ReadyStraight();
  Worm& one = rig.worm(WormId::One);
  // Centres 10 apart with radius 3 keep the circles from touching, so a pixel 3 to the right of a
  // centre belongs to one circle alone.
  one.length = 3;
  one.thickness = 3;
  one.stretch = 10;
  rig.LayStraight(WormId::One, 300, 200, kRight);
  DrawWholeWorm(rig.stage, WormId::One);
  EXPECT_EQ(rig.Pixel(303, 200), 0);               // circle 0 not drawn
  EXPECT_EQ(rig.Pixel(313, 200), one.bodyColour);  // circles 1 and 2 in the body colour
  EXPECT_EQ(rig.Pixel(323, 200), one.bodyColour);
  EXPECT_EQ(rig.Pixel(333, 200), one.headColour);  // the head
  EXPECT_EQ(rig.Pixel(310, 200), one.headColour);  // every centre has its dot
  rig.console.DrawCircle(300, 200, 3, 5);          // something where circle 0 lies
  EraseWholeWorm(rig.stage, WormId::One);
  for (int x = 290; x < 345; ++x) {
    for (int y = 190; y < 210; ++y) ASSERT_EQ(rig.Pixel(x, y), 0) << x << "," << y;
  }
}

}  // namespace
}  // namespace drels::test
