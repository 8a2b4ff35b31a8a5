#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/text_store.h"

namespace drels {

// Whether `name` in `store` can take a line of `bytes` now: opened for appending, room found for
// them, and left as it was (a file the check made is removed again). False with the reason.
bool CanTakeLine(TextStore& store, const std::string& name, std::size_t bytes, std::string& error);

// At the start, before a world has run: when `name` cannot take a record of `bytes`, the store
// is moved to the user's own folder where the platform has one, and a line on stderr after the
// program's name says so, with where the records will go, or that they will not be kept.
// Returns that line, or "" when the records can be kept where they belong.
std::string SayWhereRecordsGo(TextStore& store, std::string_view program, const std::string& name,
                              std::size_t bytes);

}  // namespace drels
