/*
 * Tries out the place for records by opening the file and looking for room, then giving the file
 * up unwritten. If that fails, the store is moved and the same trial is run once more there.
 */
#include "console/kit/record_check.h"

#include <cstdio>
#include <memory>

namespace drels {

bool CanTakeLine(TextStore& store, const std::string& name, std::size_t bytes, std::string& error) {
  std::unique_ptr<StoredFile> file = store.OpenForAppending(name, error);
  if (!file) return false;
  StoredFile::End end;
  const bool room = file->FindEnd(bytes, end, error);
  // Runs whether or not room was found, so neither outcome leaves the trial open.
  file->Abandon();
  return room;
}

std::string SayWhereRecordsGo(TextStore& store, std::string_view program, const std::string& name,
                              std::size_t bytes) {
  std::string why;
  if (CanTakeLine(store, name, bytes, why)) return {};
  // Read before the move, since the message names the old place and then the new.
  const std::string here = store.WhereIs(name);
  std::string line = std::string(program) + ": " + here + " cannot be written (" + why + ")";
  std::string moved;
  if (store.MoveToUsersFolder(moved) && CanTakeLine(store, name, bytes, moved)) {
    line += "; the records of the worlds go to " + store.WhereIs(name);
  } else {
    line += "; the records of the worlds will not be kept";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  return line;
}

}  // namespace drels
