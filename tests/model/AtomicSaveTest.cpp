#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "model/LayoutOverlay.h"
#include "model/UserLayouts.h"
#include "support/ConsoleCapture.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace zelvaro {
namespace {

constexpr const char* folderVariable = "ZELVARO_TEST_WRITER_FOLDER";
const std::string fileName = "UserLayouts.json";
constexpr int sectionCount = 3000;

// Two large, different layouts; a torn write of either would not parse or would match
// neither encoding.
std::vector<SectionConfig> bigLayout(int variant) {
    std::vector<SectionConfig> sections;
    for (int i = 0; i < sectionCount; ++i) {
        const double base = (i + 1) / (sectionCount + 1.0);
        sections.push_back(variant == 0 ? SectionConfig{base, 1 - base, base / 3, 0.125}
                                        : SectionConfig{1 - base, base, 0.5, base / 7});
    }
    return sections;
}

// Runs in a child process started by the test below: saves the two layouts in turn
// until it is killed.
TEST(AtomicSaveWriter, DISABLED_SaveForever) {
    const char* folder = std::getenv(folderVariable);
    if (folder == nullptr) GTEST_SKIP() << "only run by AtomicSaveTest";
    UserLayouts store(folder, NullLayoutOverlay::factory());
    const auto first = bigLayout(0);
    const auto second = bigLayout(1);
    for (;;) {
        store.replaceSections("Big", second);
        store.replaceSections("Big", first);
    }
}

// Changes whenever the file is replaced, truncated or written to.
struct FileSignature {
    ino_t inode = 0;
    off_t size = -1;
    long modifiedNanoseconds = 0;
    time_t modifiedSeconds = 0;
    bool operator==(const FileSignature&) const = default;
};

FileSignature signatureOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, info.st_size, info.st_mtim.tv_nsec, info.st_mtim.tv_sec};
}

pid_t startWriter(const std::filesystem::path& folder) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    environment.push_back(std::string(folderVariable) + "=" + folder.string());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=AtomicSaveWriter.DISABLED_SaveForever";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// A writer killed at any moment leaves the file entirely old or entirely new.
TEST(AtomicSaveTest, AKilledWriterNeverLeavesAMixture) {
    TemporaryFolder folder;
    ConsoleCapture console;
    std::string first;
    std::string second;
    {
        UserLayouts store(folder.path(), NullLayoutOverlay::factory());
        ASSERT_TRUE(store.createLayout("Big"));
        store.replaceSections("Big", bigLayout(1));
        second = folder.read(fileName).value();
        store.replaceSections("Big", bigLayout(0));
        first = folder.read(fileName).value();
    }
    ASSERT_NE(first, second);
    ASSERT_GT(first.size(), 200'000u);

    const std::filesystem::path path = folder.path() / fileName;
    int seenFirst = 0;
    int seenSecond = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t writer = startWriter(folder.path());
        ASSERT_GT(writer, 0);
        // Wait until the file has changed one to three times, then kill at once or a
        // little later: a writer that changed the file in place is caught in the act.
        const int changes = 1 + round % 3;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        FileSignature last = signatureOf(path);
        int seen = 0;
        while (seen < changes && std::chrono::steady_clock::now() < deadline) {
            const FileSignature now = signatureOf(path);
            if (now != last) {
                ++seen;
                last = now;
            } else {
                std::this_thread::yield();
            }
        }
        const int spins = round % 4 == 0 ? 0 : (round * 7919) % 3000;
        for (int spin = 0; spin < spins; ++spin) (void)signatureOf(path);
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_EQ(seen, changes) << "the writer did not save in time";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself";

        const std::string content = folder.read(fileName).value_or("");
        const bool isFirst = content == first;
        const bool isSecond = content == second;
        ASSERT_TRUE(isFirst || isSecond)
            << "round " << round << ": " << content.size() << " bytes, neither encoding";
        seenFirst += isFirst;
        seenSecond += isSecond;
    }
    // The kills landed at different points of the writer's cycle.
    EXPECT_GT(seenFirst, 0);
    EXPECT_GT(seenSecond, 0);

    // What was left loads.
    UserLayouts reread(folder.path(), NullLayoutOverlay::factory());
    EXPECT_EQ(reread.layouts().at("Big")->sectionConfigs.size(), std::size_t{sectionCount});
}

}  // namespace
}  // namespace zelvaro
