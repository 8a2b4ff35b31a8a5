#include "console/kit/record_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/posix/append_file.h"
#include "tests/support/scratch.h"

namespace drels {
namespace {

// The current directory's files, with a user's own folder of the test's choosing to move to
// (none when `users` is empty), both through the POSIX files.
class MovableStore final : public TextStore {
 public:
  MovableStore(std::string here, std::string users)
      : folder_(std::move(here)), users_(std::move(users)) {}
  std::unique_ptr<StoredFile> OpenForAppending(const std::string& name,
                                               std::string& error) override {
    return files_.OpenForAppending(folder_ + "/" + name, error);
  }
  std::string WhereIs(const std::string& name) override { return folder_ + "/" + name; }
  bool MoveToUsersFolder(std::string& error) override {
    if (users_.empty()) {
      error = "no such folder";
      return false;
    }
    folder_ = users_;
    return true;
  }

 private:
  DirectoryStore files_;
  std::string folder_;
  std::string users_;
};

// Root may write anywhere, whatever a directory's mode says.
bool ModesHold() {
  return geteuid() != 0;
}

TEST(RecordCheck, SaysAtTheStartWhereTheRecordsGoOrThatTheyWillNotBeKept) {
  test::ScratchDir dir;
  const std::string writable = dir.Path("here");
  const std::string locked = dir.Path("locked");
  const std::string users = dir.Path("documents");
  for (const std::string& folder : {writable, locked, users}) {
    std::filesystem::create_directory(folder);
  }
  chmod(locked.c_str(), 0555);
  // A folder holding a directory by the file's name cannot take a record, even for root.
  const std::string blocked = dir.Path("blocked");
  std::filesystem::create_directories(blocked + "/DRELS.txt");

  struct Case {
    std::string folder;
    std::string users;
    std::string said;  // after "drels_e: FOLDER/DRELS.txt cannot be written (...)"
  };
  for (const Case& c : {
           Case{writable, users, ""},
           Case{blocked, "", "; the records of the worlds will not be kept"},
           Case{blocked, users, "; the records of the worlds go to " + users + "/DRELS.txt"},
           Case{blocked, blocked, "; the records of the worlds will not be kept"},
           Case{locked, users,
                ModesHold() ? "; the records of the worlds go to " + users + "/DRELS.txt" : ""},
       }) {
    SCOPED_TRACE(c.folder + " (users' folder: " + c.users + ")");
    MovableStore store(c.folder, c.users);
    const std::string line = SayWhereRecordsGo(store, "drels_e", "DRELS.txt", 59);
    if (c.said.empty()) {
      EXPECT_EQ(line, "");
    } else {
      EXPECT_EQ(line.rfind("drels_e: " + c.folder + "/DRELS.txt cannot be written (", 0), 0u)
          << line;
      EXPECT_TRUE(line.ends_with(c.said)) << line;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(writable + "/DRELS.txt")) << "the check leaves no file";
  EXPECT_FALSE(std::filesystem::exists(users + "/DRELS.txt"));
  chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace drels
