#pragma once

namespace drels {

class Console;
class PassObserver;
struct Build;
struct World;

// Room for the longest texts a world holds, so that a pass never allocates. The melody grows
// by a contest mark in every pass spent near a feed point.
void ReserveTexts(World& world);

// Runs world after world until the program ends; returns the exit status. An `observer` is told
// of the world after every pass.
int RunProgram(Console& console, const Build& build, PassObserver* observer = nullptr);

}  // namespace drels
