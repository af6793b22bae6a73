#include "win_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folder a run keeps its pictures in is one it made itself: a folder
// another user made beforehand under the name a run would guess, with a link
// in it, is never taken, and only the run's user may enter the one it makes.
TEST(ArtefactFolder, IsMadeFreshForTheRunAndOnlyItsUserMayEnterIt)
{
    const fs::path guessed = fs::temp_directory_path() / ("artefacts-" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directory(guessed, error);
    fs::create_symlink("/etc/passwd", guessed / "picture.png", error);

    const fs::path folder = wintest::artefactFolder();
    EXPECT_NE(folder, guessed);
    EXPECT_EQ(folder, wintest::artefactFolder()) << "one folder for the whole run";
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(guessed, error);
}

TEST(ArtefactFolder, KeepsOnlyTheRegularFilesThatAreNotLinks)
{
    wintest::TempDir from;
    wintest::TempDir kept;
    wintest::TempDir outside;
    const fs::path secret = fs::path(outside.path()) / "secret";
    wintest::writeBytes(secret.string(), "only the tester may read this");
    wintest::writeBytes(from.file("picture.png"), "png");
    wintest::writeBytes(from.file("cells.csv"), "a;b");
    fs::create_symlink(secret, fs::path(from.path()) / "linked.png");
    fs::create_directory(fs::path(from.path()) / "folder.png");

    wintest::keepRegularFiles(from.path(), kept.path());

    EXPECT_EQ(wintest::readBytes(kept.file("picture.png")), "png");
    EXPECT_EQ(wintest::readBytes(kept.file("cells.csv")), "a;b");
    std::error_code error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(kept.path()) / "linked.png", error)));
    EXPECT_FALSE(fs::exists(fs::path(kept.path()) / "folder.png"));
}

}  // namespace
