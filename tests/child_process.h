#pragma once
// Runs a piece of a test in a child process, for what a test cannot do to itself: act as
// another user, see a small full disk of its own, or die in the middle of a write. The child
// hands back one text through a pipe; the test checks it in the parent.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <sched.h>
#include <string>

namespace testchild {

// The text `fn` returns in a child process, or nothing when the child died before returning.
inline std::optional<std::string> run(const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        std::string out = fn();
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return std::nullopt;
    return got;
}

inline constexpr const char* kSkip = "SKIP";

// In the child: mounts a memory file system of `bytes` over `dir`, seen by this process
// only. False where the system does not allow it (then the test is skipped).
inline bool mountSmallDisk(const std::string& dir, std::size_t bytes) {
    int flags = CLONE_NEWNS;
    if (::geteuid() != 0) flags |= CLONE_NEWUSER;
    if (::unshare(flags) != 0) return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string opts = "size=" + std::to_string(bytes);
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
}

}  // namespace testchild
