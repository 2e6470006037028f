#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/LayoutOverlay.h"
#include "model/TextFile.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

const std::string fileName = "UserLayouts.json";
const std::string freshFile =
    R"({"Fresh":[{"widthPercentage":0.5,"heightPercentage":0.5,"xPercentage":0.25,"yPercentage":0.25}]})";

// What stands at a path, enough to tell that it was neither changed nor replaced.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    off_t size = -1;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, static_cast<mode_t>(info.st_mode & S_IFMT), info.st_size};
}

// Opens a named pipe for writing once `after` has passed, and closes it at once: a reader
// that blocked on it then reads an empty file instead of hanging the test for ever.
class PipeWatchdog {
  public:
    PipeWatchdog(fs::path pipe, std::chrono::seconds after)
        : thread_([this, pipe = std::move(pipe), after] {
              const auto deadline = std::chrono::steady_clock::now() + after;
              while (!stop_ && std::chrono::steady_clock::now() < deadline) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
              if (stop_) return;
              fired_ = true;
              int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) ::close(fd);
          }) {}
    ~PipeWatchdog() {
        stop_ = true;
        thread_.join();
    }
    bool fired() const { return fired_; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

struct OddFile {
    std::string label;
    std::function<void(const fs::path&)> make;
    std::string reason;  // in the line that reports it
};

void PrintTo(const OddFile& file, std::ostream* out) { *out << file.label; }

class OddDataFileTest : public ::testing::TestWithParam<OddFile> {
  protected:
    fs::path path() const { return folder.path() / fileName; }
    TemporaryFolder folder;
    ConsoleCapture console;
};

// Start-up neither waits nor reads without end; the file is reported in one line and left
// as it is. The first save then moves it aside whole and writes the layouts.
TEST_P(OddDataFileTest, IsRefusedAtOnceLeftAloneAndMovedAsideBySave) {
    const OddFile& c = GetParam();
    fs::create_directories(folder.path());
    c.make(path());
    const Identity before = identityOf(path());
    ASSERT_NE(before.type, 0u);

    std::unique_ptr<UserLayouts> store;
    {
        PipeWatchdog watchdog(path(), std::chrono::seconds(5));
        store = std::make_unique<UserLayouts>(folder.path(), NullLayoutOverlay::factory());
        EXPECT_FALSE(watchdog.fired()) << "the load waited on the pipe";
    }
    ASSERT_EQ(console.lines().size(), 2u);
    EXPECT_EQ(console.lines()[0].rfind("Error loading user data: " + path().string() + ": ", 0), 0u)
        << console.lines()[0];
    EXPECT_NE(console.lines()[0].find(c.reason), std::string::npos) << console.lines()[0];
    EXPECT_EQ(console.lines()[1].rfind("Error parsing layouts JSON: ", 0), 0u);
    EXPECT_TRUE(store->layouts().empty());
    EXPECT_EQ(identityOf(path()), before);

    console.clear();
    ASSERT_TRUE(store->createLayout("Fresh"));
    const auto kept = folder.filesStartingWith(fileName + ".unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"Kept unreadable file as " +
                                                        (folder.path() / kept[0]).string()});
    EXPECT_EQ(identityOf(folder.path() / kept[0]), before);
    EXPECT_EQ(folder.read(fileName), freshFile);
}

void makeLink(const fs::path& path, const fs::path& target) { fs::create_symlink(target, path); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddDataFileTest,
    ::testing::Values(
        OddFile{"namedPipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                "named pipe"},
        OddFile{"linkToDevNull", [](const fs::path& p) { makeLink(p, "/dev/null"); },
                "character device"},
        // Endless: reading it whole would never finish.
        OddFile{"linkToDevZero", [](const fs::path& p) { makeLink(p, "/dev/zero"); },
                "character device"},
        OddFile{"beyondTheSizeLimit",
                [](const fs::path& p) {
                    std::ofstream(p) << "{}";
                    fs::resize_file(p, TextFile::maximumSize + 1);
                },
                "too large"},
        // A folder cannot be copied aside, only moved; until it was, every save was refused.
        OddFile{"folder",
                [](const fs::path& p) {
                    fs::create_directories(p / "inside");
                    std::ofstream(p / "inside" / "note") << "kept";
                },
                "Is a directory"}),
    [](const auto& info) { return info.param.label; });

// Without permission to read, the file can still be moved aside. Root reads any file, so
// the case says nothing there.
TEST(UnreadableDataFileTest, WithoutReadPermissionIsMovedAsideAndTheSaveGoesThrough) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may read a file without read permission";
    TemporaryFolder folder;
    ConsoleCapture console;
    folder.write(fileName, "private");
    fs::permissions(folder.path() / fileName, fs::perms::none);
    UserLayouts store(folder.path(), NullLayoutOverlay::factory());
    EXPECT_EQ(console.countStartingWith("Error loading user data: "), 1);

    ASSERT_TRUE(store.createLayout("Fresh"));
    const auto kept = folder.filesStartingWith(fileName + ".unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::status(folder.path() / kept[0]).permissions(), fs::perms::none);
    EXPECT_EQ(folder.read(fileName), freshFile);
}

}  // namespace
}  // namespace zelvaro
