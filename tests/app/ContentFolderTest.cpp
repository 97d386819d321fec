// The one folder of game data: chosen, never guessed, and a missing file there named.
#include "app/ContentFolder.h"

#include "support/ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using ::testing::HasSubstr;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempDir;

const std::filesystem::path kSourceData = std::filesystem::path(CITYBUS_SOURCE_DIR) / "data";

TEST(ContentFolderTest, TheOverrideThenTheBuildFolderThenTheInstalledDataBesideTheProgram) {
  TempDir build;
  // The build folder, the source tree's data, and the way from an installed program's folder to
  // its data. Most of the paths in the cases do not exist, so Resolve has to work on the paths
  // alone.
  const ContentFolder::Layout layout{build.Path(), "/src/citybus/data", "../share/citybus"};
  // An installed program's data is found from its own folder: /usr/bin joined with
  // ../share/citybus has to come out as /usr/share/citybus, with the dots resolved, because paths
  // compare by their parts. The source data is used only when the program lies directly in the
  // build folder; one in bench below it is treated as installed. A variable that is set but empty
  // counts the same as one that is not set.
  const struct {
    const char* what;
    std::filesystem::path program;
    std::optional<std::string> variable;
    std::filesystem::path expected;
  } cases[] = {
      {"run from the build folder", build.Path() / "citybus", std::nullopt, "/src/citybus/data"},
      {"installed under /usr", "/usr/bin/citybus", std::nullopt, "/usr/share/citybus"},
      {"an installed tree moved elsewhere", "/opt/games/cb/bin/citybus", std::nullopt,
       "/opt/games/cb/share/citybus"},
      {"the override wins over the build", build.Path() / "citybus", "/srv/mydata", "/srv/mydata"},
      {"the override wins over the install", "/usr/bin/citybus", "/srv/mydata", "/srv/mydata"},
      {"an empty override is no override", "/usr/bin/citybus", "", "/usr/share/citybus"},
      {"a program in a folder below the build is not the build's", build.Path() / "bench/citybus",
       std::nullopt, build.Path() / "share/citybus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ContentFolder::Resolve(c.program, c.variable, layout), c.expected);
  }
}

TEST(ContentFolderTest, ThisBuildFindsTheSourceTreesDataAndAMissingFolderIsNamed) {
  const ContentFolder::Layout built = ContentFolder::BuiltLayout();
  EXPECT_EQ(ContentFolder::Resolve(built.buildDir / "citybus", std::nullopt, built), kSourceData);
  // Resolve only chooses a folder; Require is the step that throws when it is missing.
  EXPECT_NO_THROW(ContentFolder::Require(kSourceData));
  try {
    ContentFolder::Require("/no/such/citybus/data");
    FAIL() << "a missing folder was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("/no/such/citybus/data"));
    // Naming the variable in the message tells the player how to choose another folder.
    EXPECT_THAT(e.what(), HasSubstr(ContentFolder::kVariable));
  }
}

// The two folders are passed in different ways: the game data through the environment variable,
// the saves through --data-dir. Thirty frames without a window are enough for the log to report
// the active scene.
ProgramResult BootWithContent(const std::filesystem::path& content, const TempDir& saves) {
  ProgramOptions options;
  options.environment = {{ContentFolder::kVariable, content.string()}};
  return RunProgram({"--headless", "--frames", "30", "--data-dir", saves.Path().string()}, options);
}

// A copy of the game's data, less the files named.
void CopyData(const std::filesystem::path& to, const std::vector<std::string>& leaveOut) {
  // Does not go into subfolders, and copy_file reports an error for a directory, so this relies on
  // the data folder holding plain files only.
  for (const auto& entry : std::filesystem::directory_iterator(kSourceData)) {
    const std::string name = entry.path().filename().string();
    // A name that matches no file is ignored and the copy is then complete, so the names in
    // leaveOut must be spelled exactly.
    if (std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end()) {
      std::filesystem::copy_file(entry.path(), to / name);
    }
  }
}

TEST(ContentFolderTest, TheProgramReadsOnlyTheChosenFolderAndNamesAMissingFile) {
  // The saves are shared by all the runs here, while each case has its own copy of the data.
  TempDir saves;
  {
    SCOPED_TRACE("a full copy plays");
    TempDir content;
    CopyData(content.Path(), {});
    const ProgramResult run = BootWithContent(content.Path(), saves);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("game data from " + content.Path().string()));
    EXPECT_THAT(run.err, HasSubstr("active scene 1"));
  }
  // The source tree still has each of these files, so an exit code of 1 with the full path in the
  // chosen folder shows that the program does not fall back to the other place.
  for (const char* missing : {"reminders.json", "buses.json", "garage.json"}) {
    SCOPED_TRACE(missing);
    TempDir content;
    CopyData(content.Path(), {missing});
    const ProgramResult run = BootWithContent(content.Path(), saves);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr((content.Path() / missing).string()));
  }
  {
    SCOPED_TRACE("no such folder");
    const ProgramResult run = BootWithContent("/no/such/citybus/data", saves);
    EXPECT_EQ(run.exitCode, 1);
    // MatchesRegex must match all of the error output, so the program may print this one line and
    // nothing else, unlike the HasSubstr checks above.
    EXPECT_THAT(run.err, ::testing::MatchesRegex("citybus: no game data in /no/such/citybus/data "
                                                 "[^\n]+\n"));
  }
}

} // namespace
} // namespace citybus
