#pragma once

#include <string_view>

#include "program/world.h"

namespace drels {

// The six feed kinds by random index.
struct FeedKind {
  RequestKind kind;
  bool good;                // eaten from the rim inwards, arrival colour light cyan / green
  std::string_view melody;  // the kind's tune
  std::int16_t fillColour;
};
const FeedKind& FeedKindByIndex(int randomIndex);  // 0 Longer ... 5 Slower
const FeedKind& FeedKindOf(RequestKind kind);
int RandomIndexOf(RequestKind kind);

void PlaceFeedPoint(Stage& s);
void RandomEvent(Stage& s);
void DrawEatingGood(Stage& s);
void DrawEatingBad(Stage& s);
void FinishEating(Stage& s, WormId w, RequestKind k);
void EraseFeedPoint(Stage& s);

}  // namespace drels
