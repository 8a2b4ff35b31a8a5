/*
 * Turns each console event into one line and passes it to `write_` at once, keeping nothing
 * between events. Text goes through Quoted, which converts it from code page 437 to UTF-8; numbers
 * are written in decimal.
 */
#include "console/kit/trace.h"

#include "console/kit/cp437_utf8.h"

namespace drels {
namespace {

std::string Quoted(std::string_view cp437) {
  return "\"" + Cp437ToUtf8(cp437) + "\"";
}

}  // namespace

void TraceWriter::OnWorld(int number) {
  write_("WORLD " + std::to_string(number));
}

void TraceWriter::OnPlay(std::string_view music) {
  write_("PLAY " + Quoted(music));
}

void TraceWriter::OnPrint(int row, int column, int colour, std::string_view cp437) {
  write_("PRINT " + std::to_string(row) + " " + std::to_string(column) + " " +
         std::to_string(colour) + " " + Quoted(cp437));
}

void TraceWriter::OnAppend(std::string_view line) {
  write_("APPEND " + Quoted(line));
}

void TraceWriter::OnEnd() {
  write_("END");
}

void TraceWriter::OnRun(std::string_view name) {
  write_("RUN " + Quoted(name));
}

}  // namespace drels
