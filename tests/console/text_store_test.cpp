#include "console/text_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace drels {
namespace {

// A file in memory that can run out of room, hold its bytes against being cut back, or be
// appended to by another program in the middle of a write.
class MemoryFile final : public StoredFile {
 public:
  std::string text;
  std::size_t room = 1000;  // bytes a write can still add
  bool reserves = true;     // the medium has room for what a reservation asks
  bool canTakeBack = true;  // a regular file, not a device
  std::string otherWriter;  // appended by another program right after the write

  bool FindEnd(std::size_t bytes, End& end, std::string& error) override {
    end.size = static_cast<std::int64_t>(text.size());
    end.lineOpen = !text.empty() && text.back() != '\n';
    end.canTakeBack = canTakeBack;
    return Reserve(end, bytes, error);
  }
  bool Reserve(const End&, std::size_t bytes, std::string& error) override {
    if (reserves || bytes <= room) return true;
    error = "No space left on device";
    return false;
  }
  long long Write(std::string_view bytes, std::string&) override {
    const std::size_t written = std::min(bytes.size(), room);
    text += bytes.substr(0, written);
    text += otherWriter;
    return static_cast<long long>(written);
  }
  std::string ShortWriteReason(std::int64_t) override { return " (full)"; }
  bool TakeBack(const End& end, long long written) override {
    if (text.size() != static_cast<std::size_t>(end.size + written)) return false;
    text.resize(static_cast<std::size_t>(end.size));
    return true;
  }
  bool Close(std::string&) override { return true; }
  void Abandon() override {}
};

// The rule every medium gets: each line on a line of its own, whole or not at all.
TEST(AppendLine, OnALineOfItsOwnWholeOrNotAtAll) {
  struct Case {
    const char* name;
    std::string before;
    std::size_t room;
    bool reserves, canTakeBack;
    std::string otherWriter;
    bool appended;
    std::string after;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", 1000, true, true, "", true, "rec\r\n", ""},
      {"after a whole line", "a\r\n", 1000, true, true, "", true, "a\r\nrec\r\n", ""},
      {"after a line without its end", "no end", 1000, true, true, "", true, "no end\r\nrec\r\n",
       ""},
      {"short, taken back", "a\r\n", 3, true, true, "", false, "a\r\n",
       "only 3 of 5 bytes could be written (full), and were taken back"},
      {"short, another program appended", "a\r\n", 3, true, true, "b\r\n", false, "a\r\nrecb\r\n",
       "only 3 of 5 bytes could be written (full), and stay in the file: another program "
       "appended to it meanwhile"},
      {"short, on a device", "", 3, true, false, "", false, "rec",
       "only 3 of 5 bytes could be written (full)"},
      {"no room for the line end in front", "no end", 5, false, true, "", false, "no end",
       "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile file;
    file.text = c.before;
    file.room = c.room;
    file.reserves = c.reserves;
    file.canTakeBack = c.canTakeBack;
    file.otherWriter = c.otherWriter;
    std::string error;
    EXPECT_EQ(AppendLine(file, "rec\r\n", error), c.appended);
    EXPECT_EQ(file.text, c.after);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace drels
