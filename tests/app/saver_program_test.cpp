#include "app/saver_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace drels {
namespace {

// A folder of savers of its own, gone with the test.
class SaverFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/drels-savers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    for (const char* name : {"/drels_test-saver", "/other-saver"}) unlink((folder_ + name).c_str());
    rmdir(folder_.c_str());
  }
  void Make(const std::string& name, mode_t mode) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n";
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  std::string folder_;
};

// The folder of this test program, as if the package had installed it there.
std::string OwnFolder() {
  char path[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string file(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  return file.substr(0, file.rfind('/'));
}

TEST_F(SaverFolder, FindsOnlyTheProgramsOwnSaverThatCanRun) {
  const std::string installed = OwnFolder();
  EXPECT_EQ(FindSaverProgram("drels_test", folder_, installed), "");
  Make("other-saver", 0755);
  EXPECT_EQ(FindSaverProgram("drels_test", folder_, installed), "");
  Make("drels_test-saver", 0644);  // not a program: the desktop host draws instead
  EXPECT_EQ(FindSaverProgram("drels_test", folder_, installed), "");
  ASSERT_EQ(chmod((folder_ + "/drels_test-saver").c_str(), 0755), 0);
  EXPECT_EQ(FindSaverProgram("drels_test", folder_, installed), folder_ + "/drels_test-saver");
  EXPECT_EQ(FindSaverProgram("drels_test", folder_ + "/gone", installed), "");
  EXPECT_EQ(FindSaverProgram("drels_test", folder_, "/usr/games"), "")
      << "a program outside the package's folder never runs the package's saver";
}

}  // namespace
}  // namespace drels
