#include "platform/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/folders.h"
#include "platform/fs.h"

extern char** environ;

namespace platform {

PrivateFolder::PrivateFolder(const std::string& prefix) : path_(makePrivateFolder(tempFolder(), prefix + "-")) {}

PrivateFolder::~PrivateFolder() {
    // A program may leave read-only files or folders behind: removeTree opens them first.
    if (!path_.empty()) removeTree(path_);
}

namespace {

std::string spawnError(int err) {
    switch (err) {
        case ENOENT: return "there is no such file";
        case EACCES:
        case EPERM: return "it may not be run";
        case ENOEXEC: return "it is not a program this system can run";
        case ENOTDIR: return "a part of its path is not a folder";
        case ENOMEM:
        case EAGAIN: return "the system has no room for another process";
        default: return std::strerror(err);
    }
}

// The attributes of the new process: a group of its own, no blocked signals, and the
// default action for every signal (the launcher may ignore SIGPIPE; a program that inherits
// that would never learn that its reader went away).
struct SpawnAttr {
    posix_spawnattr_t attr;
    SpawnAttr() {
        posix_spawnattr_init(&attr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

struct SpawnFiles {
    posix_spawn_file_actions_t actions;
    SpawnFiles() { posix_spawn_file_actions_init(&actions); }
    ~SpawnFiles() { posix_spawn_file_actions_destroy(&actions); }
};

// Where the output goes: `writeEnd` of the pipe, or the output file.
void addRedirections(SpawnFiles& files, const ChildStart& childStart, int writeEnd) {
    posix_spawn_file_actions_t* a = &files.actions;
    posix_spawn_file_actions_addopen(a, 0, "/dev/null", O_RDONLY, 0);
    if (writeEnd >= 0) posix_spawn_file_actions_adddup2(a, writeEnd, 1);
    else posix_spawn_file_actions_addopen(a, 1, childStart.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (childStart.errorFile.empty()) posix_spawn_file_actions_addopen(a, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(a, 2, childStart.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW,
                                         0600);
    posix_spawn_file_actions_addchdir_np(a, childStart.workingDir.c_str());
}

void sleepMillis(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

Child Child::start(const ChildStart& childStart, std::string& error) {
    Child c;
    if (!childStart.workingDir.empty() && !canEnter(childStart.workingDir)) {
        error = "its working folder cannot be entered";
        return c;
    }
    int fds[2] = {-1, -1};
    const bool piped = childStart.outputFile.empty();
    if (piped && ::pipe2(fds, O_CLOEXEC) != 0) {
        error = spawnError(errno);
        return c;
    }
    // A program that prints hundreds of megabytes (a full machine list) writes while the
    // reader parses what came before. With the default 64 KB the two take turns; a larger
    // pipe lets each run on its own core. The size the system allows at most; the default
    // stays where it refuses.
    if (piped) ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    std::vector<std::string> argStore{childStart.program};
    argStore.insert(argStore.end(), childStart.args.begin(), childStart.args.end());
    std::vector<char*> argv;
    for (auto& s : argStore) argv.push_back(s.data());
    argv.push_back(nullptr);

    SpawnAttr attr;
    SpawnFiles files;
    addRedirections(files, childStart, piped ? fds[1] : -1);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, childStart.program.c_str(), &files.actions, &attr.attr, argv.data(), environ);
    if (piped) ::close(fds[1]);
    if (rc != 0) {
        if (piped) ::close(fds[0]);
        error = spawnError(rc);
        return c;
    }
    c.pid_ = pid;
    c.pipe_ = piped ? fds[0] : -1;
    // Our end reads without blocking: read() is tried first and poll() waited on only when
    // nothing is there, one system call per piece while the program prints fast.
    if (piped) ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return c;
}

Child::~Child() {
    if (started() && !reaped_) endGroup(0);
    closePipe();
}

Child::Child(Child&& o) noexcept
    : pid_(std::exchange(o.pid_, 0)),
      pipe_(std::exchange(o.pipe_, -1)),
      ended_(o.ended_),
      reaped_(o.reaped_),
      status_(o.status_) {}

Child& Child::operator=(Child&& o) noexcept {
    if (this != &o) {
        if (started() && !reaped_) endGroup(0);
        closePipe();
        pid_ = std::exchange(o.pid_, 0);
        pipe_ = std::exchange(o.pipe_, -1);
        ended_ = o.ended_;
        reaped_ = o.reaped_;
        status_ = o.status_;
    }
    return *this;
}

void Child::closePipe() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
}

Child::Read Child::read(char* buffer, std::size_t capacity, std::size_t& got, int waitMillis) {
    got = 0;
    if (pipe_ < 0) return Read::End;
    ssize_t n;
    for (bool waited = false;; waited = true) {
        while ((n = ::read(pipe_, buffer, capacity)) < 0 && errno == EINTR) {
        }
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
        if (waited) return Read::Idle;  // woken, yet nothing to read: as a wait that timed out
        pollfd p{pipe_, POLLIN, 0};
        int r;
        while ((r = ::poll(&p, 1, waitMillis)) < 0 && errno == EINTR) {
        }
        if (r < 0) return Read::Error;
        if (r == 0) return Read::Idle;
    }
    if (n < 0) return Read::Error;
    if (n == 0) {
        closePipe();
        return Read::End;
    }
    got = static_cast<std::size_t>(n);
    return Read::Data;
}

bool Child::ended() {
    if (!started() || ended_) return ended_ || !started();
    // WNOWAIT: the program stays a zombie, so its process id, which names the group, cannot
    // be given to another process before the group has been ended.
    siginfo_t info{};
    int r;
    while ((r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 &&
           errno == EINTR) {
    }
    if (r < 0) {  // not our child any more: its status is lost, which counts as a failure
        ended_ = reaped_ = true;
        status_ = {true, 0};
        return true;
    }
    if (info.si_pid != pid_) return false;
    ended_ = true;
    status_.signaled = info.si_code != CLD_EXITED;
    status_.code = info.si_status;
    return true;
}

bool Child::wait(int waitMillis) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
    while (!ended()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        sleepMillis(5);
    }
    return true;
}

void Child::reap() {
    if (reaped_ || !started()) return;
    // The program itself too: one that left its group would otherwise never be collected.
    ::kill(-static_cast<pid_t>(pid_), SIGKILL);
    if (!ended_) ::kill(static_cast<pid_t>(pid_), SIGKILL);
    int st = 0;
    pid_t r;
    while ((r = ::waitpid(static_cast<pid_t>(pid_), &st, 0)) < 0 && errno == EINTR) {
    }
    if (r == pid_ && !ended_) {
        ended_ = true;
        status_.signaled = WIFSIGNALED(st);
        status_.code = WIFSIGNALED(st) ? WTERMSIG(st) : WEXITSTATUS(st);
    }
    reaped_ = true;
}

void Child::endGroup(int graceMillis) {
    if (!started() || reaped_) return;
    if (!ended()) {
        ::kill(-static_cast<pid_t>(pid_), SIGTERM);
        ::kill(static_cast<pid_t>(pid_), SIGTERM);
        if (graceMillis > 0) wait(graceMillis);
    }
    reap();
}

}  // namespace platform
