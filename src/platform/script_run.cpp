#include "platform/script_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/clock.h"

extern char** environ;

namespace platform {

namespace {

// Strings and the null-ended pointer table execve takes, made before fork: after it only
// async-signal-safe calls are allowed.
class CStrings {
public:
    void add(std::string s) { store_.push_back(std::move(s)); }
    char* const* table() {
        ptrs_.clear();
        for (auto& s : store_) ptrs_.push_back(s.data());
        ptrs_.push_back(nullptr);
        return ptrs_.data();
    }

private:
    std::vector<std::string> store_;
    std::vector<char*> ptrs_;
};

// The launcher's environment with the run's own values set over it.
void buildEnvironment(const ScriptRun& run, CStrings& env) {
    for (char** e = environ; e && *e; ++e) {
        bool replaced = false;
        for (const auto& [name, value] : run.environment) {
            if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') replaced = true;
        }
        if (!replaced) env.add(*e);
    }
    for (const auto& [name, value] : run.environment) env.add(name + "=" + value);
}

// Waits for `pid` without blocking; true when it has ended (status in `status`).
bool reaped(pid_t pid, int& status) {
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {  // not our child any more: its status is lost, which counts as a failure
            status = -1;
            return true;
        }
        return false;
    }
}

void pause10ms() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// The child's side: its own group, the working folder, no input or output, then the shell.
[[noreturn]] void execScript(const char* workingDir, char* const* argv, char* const* envp) {
    ::setpgid(0, 0);
    if (::chdir(workingDir) != 0) ::_exit(126);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2) ::close(null);
    }
    ::execve("/bin/sh", argv, envp);
    ::_exit(127);
}

// The limit has passed: the whole group is asked to end, then killed.
void endGroup(pid_t pid) {
    int status = 0;
    ::kill(-pid, SIGTERM);
    const double termAt = secondsNow();
    while (!reaped(pid, status) && secondsNow() - termAt < 2.0) pause10ms();
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Ends the script's group when the launcher dies before the run is over (a kill -9, a crash):
// nothing else would, and the script and the emulator it started would run on for minutes
// with nobody waiting. A small process of its own, outside the group, holds the read end of
// a pipe whose only write end the launcher holds: the launcher's death closes it, and the
// guard then kills the group. A run that ends normally tells the guard so first.
class GroupGuard {
public:
    explicit GroupGuard(pid_t group) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {  // only async-signal-safe calls from here on
            ::close(fds[1]);
            char c = 0;
            ssize_t n;
            while ((n = ::read(fds[0], &c, 1)) < 0 && errno == EINTR) {
            }
            if (n == 0) ::kill(-group, SIGKILL);  // end of file without a word: the launcher is gone
            ::_exit(0);
        }
        ::close(fds[0]);
        if (pid_ < 0) {
            ::close(fds[1]);
            return;
        }
        write_ = fds[1];
    }
    ~GroupGuard() {
        if (write_ < 0) return;
        const char done = 'd';
        while (::write(write_, &done, 1) < 0 && errno == EINTR) {
        }
        ::close(write_);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    GroupGuard(const GroupGuard&) = delete;
    GroupGuard& operator=(const GroupGuard&) = delete;

private:
    pid_t pid_ = -1;
    int write_ = -1;
};

}  // namespace

ScriptOutcome runScript(const ScriptRun& run, const std::function<void()>& pump) {
    CStrings env, args;
    buildEnvironment(run, env);
    args.add("sh");
    args.add(run.script);
    for (const std::string& a : run.args) args.add(a);
    char* const* argv = args.table();
    char* const* envp = env.table();

    pid_t pid = ::fork();
    if (pid < 0) return ScriptOutcome::NotStarted;
    if (pid == 0) execScript(run.workingDir.c_str(), argv, envp);
    ::setpgid(pid, pid);  // also from here, so the group exists before any kill below
    const GroupGuard guard(pid);

    const double start = secondsNow();
    int status = 0;
    bool ended = false;
    while (!(ended = reaped(pid, status))) {
        if (secondsNow() - start >= run.limitSeconds) break;
        if (pump) pump();
        pause10ms();
    }
    if (!ended) {
        endGroup(pid);
        return ScriptOutcome::TimedOut;
    }
    // Whatever the script left running in the background would go on writing into a folder
    // that the caller is about to read or remove.
    ::kill(-pid, SIGKILL);
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? ScriptOutcome::Finished : ScriptOutcome::Failed;
}

}  // namespace platform
