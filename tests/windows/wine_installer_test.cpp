// The installed morvane.exe and its installer under Wine (wine_window.h),
// once the Windows checks (tests/windows) have installed it silently:
// MORVANE_WINDOWS_EXE is then the installed exe, MORVANE_WINDOWS_INSTALLER
// the installer. While Morvane runs, the installer and the uninstaller
// refuse; the installer run again by hand ends with Morvane started.
#include "wine_window.h"

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "x11_harness.h"

namespace {

struct RefusalCase {
  std::string label;
  bool uninstaller;  // otherwise the installer
  bool silent;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class WineInstaller : public WineWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WineWindow::SetUp());
    ASSERT_FALSE(installer.empty()) << "set MORVANE_WINDOWS_INSTALLER; ctest -L windows runs this test";
    const std::string driveC = environmentValue("WINEPREFIX") + "/drive_c/";
    ASSERT_EQ(exe.rfind(driveC, 0), 0U) << exe << " is not installed in the prefix's C:";
    folder = exe.substr(0, exe.rfind('/'));
    windowsFolder = "C:\\" + folder.substr(driveC.size());
    for (char& letter : windowsFolder) {
      letter = letter == '/' ? '\\' : letter;
    }
  }

  // What the refusal command runs: the installer itself; the uninstaller
  // in its folder (_?=), so that it does not run on from a copy of itself
  // and its status is its own, through a batch file, since Windows takes
  // that option only unquoted and the folder's name has a space.
  std::vector<std::string> refusalCommand(const RefusalCase& c) {
    const std::string quiet = c.silent ? " /S" : "";
    if (!c.uninstaller) {
      std::vector<std::string> command = {"/usr/bin/env", "wine", installer};
      if (c.silent) {
        command.emplace_back("/S");
      }
      return command;
    }
    std::FILE* file = std::fopen(batch.c_str(), "w");
    EXPECT_NE(file, nullptr) << batch;
    if (file != nullptr) {
      std::fprintf(file, "@\"%s\\Uninstall.exe\"%s _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n", windowsFolder.c_str(),
                   quiet.c_str(), windowsFolder.c_str());
      std::fclose(file);
    }
    std::string windowsBatch = "Z:" + batch;
    for (char& letter : windowsBatch) {
      letter = letter == '/' ? '\\' : letter;
    }
    return {"/usr/bin/env", "wine", "cmd", "/c", windowsBatch};
  }

  void TearDown() override {
    if (!HasFailure()) {
      std::remove(batch.c_str());
      std::remove(setupStderrPath.c_str());
    }
    WineWindow::TearDown();
  }

  bool addRemoveEntryListed() {
    ChildProcess query({"/usr/bin/env", "wine", "reg", "query",
                        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvane"},
                       wineEnvironment(), "/dev/null");
    const std::optional<int> status = query.waitForExit(launcher.changeSeconds);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }

  std::string exe = windowsExe();
  std::string installer = environmentValue("MORVANE_WINDOWS_INSTALLER");
  std::string batch = fileForThisTest(".bat");
  std::string setupStderrPath = fileForThisTest(".refusal.stderr");
  std::string folder;         // where the exe is installed
  std::string windowsFolder;  // the same as Windows names it
};

bool isAFile(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Installing again by hand, answering each step with its default button
// (Enter): the offer to remove the installed copy first, the welcome, the
// licence, the folder, the Start Menu folder, and the finish page, whose
// "Run Morvane" is ticked and starts the program.
TEST_F(WineInstaller, EnterAtEachStepEndsWithMorvaneStartedByTheFinishPage) {
  ChildProcess setup({"/usr/bin/env", "wine", installer}, wineEnvironment(), setupStderrPath);
  ASSERT_TRUE(setup.started());
  const auto isMorvanesWindow = [](const std::string& name, const WindowGeometry& size) {
    return name == "Morvane" && size.width == 600 && size.height == 600;
  };
  int steps = 0;
  ASSERT_TRUE(waitFor(
      [&] {
        window = findTopLevel(display, isMorvanesWindow);
        if (window != 0) {
          return true;
        }
        const Window step = findTopLevel(display, [](const std::string& name, const WindowGeometry& /*size*/) {
          return name.rfind("Morvane ", 0) == 0;
        });
        if (step != 0) {
          focusWindow(display, step);
          steps += typeKey(display, "Return") ? 1 : 0;
        }
        return false;
      },
      3 * launcher.startSeconds, 1.0))
      << "Morvane did not start after " << steps << " times Enter";
  const std::optional<int> status = setup.waitForExit(launcher.changeSeconds);
  ASSERT_HAS_VALUE(status) << "the installer is still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  EXPECT_TRUE(addRemoveEntryListed());
  // Closed, and gone before the uninstall that follows.
  requestClose(display, window);
  EXPECT_TRUE(waitFor([&] { return findTopLevel(display, isMorvanesWindow) == 0; }, launcher.changeSeconds));
}

// While Morvane runs, the uninstaller and the installer refuse, silently
// with status 2, otherwise with a message box that closing answers, and
// leave it installed.
class WineInstalled : public WineInstaller, public testing::WithParamInterface<RefusalCase> {};

TEST_P(WineInstalled, RefusesWhileMorvaneRunsAndLeavesItInstalled) {
  const RefusalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ChildProcess refusal(refusalCommand(c), wineEnvironment(), setupStderrPath);
  ASSERT_TRUE(refusal.started());
  if (!c.silent) {
    // The box is the first window either shows: "Morvane Setup" or
    // "Morvane Uninstall", not the program's own "Morvane".
    Window box = 0;
    ASSERT_TRUE(waitFor(
                    [&] {
                      box = findTopLevel(display, [](const std::string& name, const WindowGeometry& /*size*/) {
                        return name.rfind("Morvane ", 0) == 0;
                      });
                      return box != 0 || !refusal.running();
                    },
                    launcher.startSeconds) &&
                box != 0)
        << "no message appeared";
    requestClose(display, box);
  }
  const std::optional<int> status = refusal.waitForExit(launcher.startSeconds);
  ASSERT_HAS_VALUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << "wait status " << *status;
  EXPECT_TRUE(isAFile(exe)) << exe;
  EXPECT_TRUE(isAFile(folder + "/Uninstall.exe")) << folder;
  EXPECT_TRUE(addRemoveEntryListed());
  closeAndExpectStatus(0);
}

INSTANTIATE_TEST_SUITE_P(Table, WineInstalled,
                         testing::Values(RefusalCase{"UninstallerSilently", true, true},
                                         RefusalCase{"UninstallerWithAMessage", true, false},
                                         RefusalCase{"InstallerSilently", false, true},
                                         RefusalCase{"InstallerWithAMessage", false, false}),
                         [](const testing::TestParamInfo<RefusalCase>& row) { return row.param.label; });

}  // namespace
