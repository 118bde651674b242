// The harness's child processes: where their output goes, and that one
// whose standard error cannot be opened is not run at all, rather than run
// writing into the test's own output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "x11_harness.h"

namespace {

std::string temporaryPath(const std::string& name) {
  return testing::TempDir() + "morvane-" + std::to_string(getpid()) + "-" + name;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// The exit status of the child, or -1 if it did not end normally in time.
int exitStatus(ChildProcess& child) {
  const std::optional<int> status = child.waitForExit(30.0);
  if (!status.has_value() || !WIFEXITED(*status)) {
    return -1;
  }
  return WEXITSTATUS(*status);
}

TEST(ChildProcessTest, StandardErrorGoesToTheFileAndOutputIsDiscarded) {
  const std::string errors = temporaryPath("errors.txt");
  ChildProcess child({"/bin/sh", "-c", "echo out; echo \"err $MORVANE_TEST_VALUE\" >&2; exit 3"},
                     {"MORVANE_TEST_VALUE=given"}, errors);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(exitStatus(child), 3);
  EXPECT_EQ(readFile(errors), "err given\n");
  std::filesystem::remove(errors);
}

TEST(ChildProcessTest, AChildWhoseStandardErrorCannotBeOpenedDoesNotRun) {
  const std::string ran = temporaryPath("ran");
  std::filesystem::remove(ran);
  ChildProcess child({"/bin/sh", "-c", "touch '" + ran + "'"}, {}, temporaryPath("missing-directory/errors.txt"));
  ASSERT_TRUE(child.started());
  EXPECT_EQ(exitStatus(child), ChildProcess::kRedirectionFailed);
  EXPECT_FALSE(std::filesystem::exists(ran));
}

}  // namespace
