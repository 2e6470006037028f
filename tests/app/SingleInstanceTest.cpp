/*
 * Checks where SingleInstance puts the lock file for a display. With XDG_RUNTIME_DIR set the path
 * lies there; without it, in a folder under TMPDIR named after the application and the user id. A
 * fixture clears the first variable, points the second at a folder of the test's own and puts both
 * back afterwards. The refusal tests prepare that fallback folder in ways that must be turned
 * down, and expect an empty path with the reason in refusal.
 */
#include "app/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

// The lock folder's environment for one test, restored after it.
class LockFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(name);
            // nullopt records that the variable was unset, which differs from set but empty;
            // TearDown then unsets it instead of writing an empty value. The text is copied
            // because the environment changes while the test runs.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", temporary.root().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    std::filesystem::path fallbackFolder() const {
        return temporary.root() / (std::string(ZELVARO_APP_ID) + "-" + std::to_string(::getuid()));
    }

    TemporaryFolder temporary;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Permission bits of the path itself, since lstat doesn't follow a link. A missing path gives 0,
// which can't be mistaken for the expected 0700.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST_F(LockFolderTest, TheRuntimeFolderHoldsTheLockAndElseAPrivateFolderZelvaroMakes) {
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(SingleInstance::lockPath(":5").path,
              std::string("/run/user/1234/") + ZELVARO_APP_ID + "-:5.lock");

    ::unsetenv("XDG_RUNTIME_DIR");
    const SingleInstance::LockLocation location = SingleInstance::lockPath(":5");
    EXPECT_EQ(location.refusal, "");
    EXPECT_EQ(location.path,
              (fallbackFolder() / (std::string(ZELVARO_APP_ID) + "-:5.lock")).string());
    EXPECT_EQ(modeOf(fallbackFolder()), 0700u);
    EXPECT_EQ(SingleInstance::lockPath(":5").path, location.path) << "made once, then used";
    // As an earlier Zelvaro left it, readable by all: still the user's alone to write.
    ::chmod(fallbackFolder().c_str(), 0755);
    EXPECT_EQ(SingleInstance::lockPath(":5").path, location.path);
}

TEST_F(LockFolderTest, AFallbackFolderSomeoneElseCouldControlIsRefused) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing; hence folder and root come in as arguments.
        void (*prepare)(const std::filesystem::path& folder, const std::filesystem::path& root);
        const char* refusal;
    };
    const Case cases[] = {
        {"a link to another folder",
         [](const std::filesystem::path& folder, const std::filesystem::path& root) {
             std::filesystem::create_directory(root / "elsewhere");
             std::filesystem::create_directory_symlink(root / "elsewhere", folder);
         },
         " is a symbolic link"},
        {"a dangling link",
         [](const std::filesystem::path& folder, const std::filesystem::path& root) {
             std::filesystem::create_directory_symlink(root / "nothing", folder);
         },
         " is a symbolic link"},
        {"writable by others",
         [](const std::filesystem::path& folder, const std::filesystem::path&) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0730);
         },
         " can be written to by other users"},
        {"a file",
         [](const std::filesystem::path& folder, const std::filesystem::path&) {
             std::ofstream(folder) << "";
         },
         " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's work. remove_all deletes a link itself, not its target, so
        // "elsewhere" from the first row is still there for the later checks.
        std::filesystem::remove_all(fallbackFolder());
        c.prepare(fallbackFolder(), temporary.root());
        const SingleInstance::LockLocation location = SingleInstance::lockPath(":5");
        EXPECT_EQ(location.path, "");
        EXPECT_EQ(location.refusal, "No folder for the lock file: " + fallbackFolder().string() +
                                        c.refusal + "; XDG_RUNTIME_DIR is not set.");
        // With no usable folder the query must answer false, as for a lock nobody holds.
        EXPECT_FALSE(SingleInstance::lockHeld(":5"));
        // Nothing was made through the link.
        EXPECT_FALSE(std::filesystem::exists(temporary.root() / "nothing"));
        EXPECT_TRUE(!std::filesystem::exists(temporary.root() / "elsewhere") ||
                    std::filesystem::is_empty(temporary.root() / "elsewhere"));
    }
}

TEST_F(LockFolderTest, AFallbackFolderMadeAheadByAnotherUserIsRefused) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "acting as a second user needs root, which the CI containers are";
    }
    // A shared temporary folder, as /tmp is, where the other user makes the folder first.
    ::chmod(temporary.root().c_str(), 01777);
    // Worked out before the fork: the name holds the user id, and after setuid the child would get
    // 65534 where the parent has 0.
    const std::filesystem::path folder = fallbackFolder();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes
    // output buffers copied by the fork.
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group goes first, since after setuid the process no longer has the right to change
        // it. The && chain stops at the first failure, so mkdir never runs as root.
        const bool made =
            ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && ::mkdir(folder.c_str(), 0700) == 0;
        ::_exit(made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second user made nothing";

    const SingleInstance::LockLocation location = SingleInstance::lockPath(":5");
    EXPECT_EQ(location.path, "");
    EXPECT_EQ(location.refusal, "No folder for the lock file: " + folder.string() +
                                    " belongs to another user; XDG_RUNTIME_DIR is not set.");
    // The refusal must come without a lock file or anything else being left in the other user's
    // folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace zelvaro
