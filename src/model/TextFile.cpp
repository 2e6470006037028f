#include "model/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zelvaro {

namespace {

std::string describe(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, giving errno on failure (a late write error can surface here).
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

std::string tooLarge(const std::filesystem::path& path, std::uintmax_t size) {
    return path.string() + ": the file is too large to be a data file (" + std::to_string(size) +
           " bytes or more, at most " + std::to_string(TextFile::maximumSize) + ")";
}

// Why a file of this kind and size is not read; none when it may be.
std::optional<std::string> refusal(const std::filesystem::path& path, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return describe(path, EISDIR);
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISFIFO(info.st_mode)   ? "a named pipe"
                           : S_ISCHR(info.st_mode)  ? "a character device"
                           : S_ISBLK(info.st_mode)  ? "a block device"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "something else";
        return path.string() + ": not a regular file but " + kind + "; it is not read";
    }
    if (static_cast<std::uintmax_t>(info.st_size) > TextFile::maximumSize) {
        return tooLarge(path, static_cast<std::uintmax_t>(info.st_size));
    }
    return std::nullopt;
}

// The name of a temporary file of a save of `target`: ".<name>.tmp-<pid>-<serial>".
std::string temporaryPrefix(const std::filesystem::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

}  // namespace

std::filesystem::path TextFile::resolveLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    // The kernel's own limit on a chain of links; a longer chain is left as it is.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code error;
        std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) return current;
        if (target.is_relative()) target = current.parent_path() / target;
        // The folder through its own links, so that ".." means what it means to the kernel.
        std::filesystem::path folder =
            std::filesystem::weakly_canonical(target.parent_path(), error);
        current = error ? target.lexically_normal() : folder / target.filename();
    }
    return path;
}

void TextFile::removeStaleTemporaries(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> targets{path};
    if (std::filesystem::path resolved = resolveLinks(path); resolved != path) {
        targets.push_back(resolved);
    }
    for (const std::filesystem::path& target : targets) {
        const std::string prefix = temporaryPrefix(target);
        std::error_code error;
        std::filesystem::directory_iterator entries(
            target.parent_path().empty() ? "." : target.parent_path(), error);
        if (error) continue;
        for (const auto& entry : entries) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            // "<pid>-<serial>": another running instance may be saving right now.
            const std::string rest = name.substr(prefix.size());
            const std::size_t dash = rest.find('-');
            if (dash == 0 || dash == std::string::npos ||
                rest.find_first_not_of("0123456789-") != std::string::npos) {
                continue;
            }
            const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
            const bool running =
                pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
            struct stat info {};
            if (running || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
            ::unlink(entry.path().c_str());
        }
    }
}

std::optional<std::size_t> TextFile::firstInvalidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        if (i + length > size) return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return i;
        }
        i += length;
    }
    return std::nullopt;
}

std::variant<std::string, TextFile::ReadError> TextFile::read(const std::filesystem::path& path) {
    // Looked at before opening: opening a device can have effects of its own, and a named
    // pipe would wait for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return ReadError{describe(path, errno)};
    if (auto refused = refusal(path, info)) return ReadError{*refused};

    // Non-blocking, in case something else was put there since.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return ReadError{describe(path, errno)};
    if (::fstat(fd.get(), &info) != 0) return ReadError{describe(path, errno)};
    if (auto refused = refusal(path, info)) return ReadError{*refused};

    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return ReadError{describe(path, errno)};
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > maximumSize) return ReadError{tooLarge(path, text.size())};
    }
    if (auto bad = firstInvalidUtf8(text)) {
        return ReadError{path.string() + ": the text is not valid UTF-8 (byte " +
                         std::to_string(*bad) + ")"};
    }
    return text;
}

std::optional<std::string> TextFile::replace(const std::filesystem::path& path,
                                             std::string_view text) {
    static std::atomic<unsigned> counter{0};
    // A link (a dotfile manager's) stays a link: its target is what is replaced. A link to
    // something other than a regular file is replaced itself, never what it points at.
    const std::filesystem::path target = [&] {
        std::filesystem::path resolved = resolveLinks(path);
        struct stat info {};
        if (resolved == path) return resolved;
        if (::stat(resolved.c_str(), &info) != 0 ? errno == ENOENT : S_ISREG(info.st_mode)) {
            return resolved;
        }
        return path;
    }();
    const std::filesystem::path folder = target.parent_path();
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of `+`.
    std::string name = temporaryPrefix(target);
    name += std::to_string(::getpid());
    name += "-";
    name += std::to_string(counter++);
    const std::filesystem::path temporary = folder / name;

    // A new file is the user's alone; one replaced keeps the old one's permissions below.
    FileDescriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!fd.valid()) return describe(temporary, errno);

    auto fail = [&](int error) {
        std::string description = describe(target, error);
        ::unlink(temporary.c_str());
        return description;
    };

    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);

    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd.get(), next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (int error = fd.close()) return fail(error);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);

    // Makes the rename itself durable; a failure here leaves a complete file either way.
    FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid()) ::fsync(directory.get());
    return std::nullopt;
}

}  // namespace zelvaro
