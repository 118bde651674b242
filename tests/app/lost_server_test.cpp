// What the program sets up before glutInit for a lost X server: a write to
// a connection whose other end is gone fails with EPIPE rather than ending
// the process by SIGPIPE with no word, so that Xlib can hand the loss to
// the program's handler, which says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "x11_window.h"

namespace {

TEST(LostServer, AWriteToAClosedConnectionFailsRatherThanKillingTheProcess) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    endAtOnceOnALostServer();
    int ends[2];
    if (pipe(ends) != 0) {
      _exit(2);
    }
    close(ends[0]);
    const char byte = 0;
    _exit(write(ends[1], &byte, 1) == -1 && errno == EPIPE ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

}  // namespace
