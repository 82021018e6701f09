#include "platform/script_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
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

// The launcher is a child subreaper while at least one run is going on, and only then: the
// emulators it starts are meant to be adopted by init once their starter has left, never to
// wait as the launcher's zombies.
class SubreaperHold {
public:
    SubreaperHold() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (users()++ == 0) ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    }
    ~SubreaperHold() {
        const std::lock_guard<std::mutex> lock(mutex());
        if (--users() == 0) ::prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
    }
    SubreaperHold(const SubreaperHold&) = delete;
    SubreaperHold& operator=(const SubreaperHold&) = delete;

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& users() {
        static int n = 0;
        return n;
    }
};

// A file of /proc read whole (they are small); empty when it cannot be read.
std::string readProcFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// The run's own token, set in its environment as "QUIRN_SCRIPT_RUN=<token>".
std::string runMark() {
    static std::atomic<unsigned> counter{0};
    return std::string(kScriptRunMark) + "=" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The launcher's children that belong to the run: in the script's process group (a member
// whose parent in the script has ended, found even as a zombie), or carrying the run's mark
// in their environment (a helper that left the group and the session).
std::vector<pid_t> runChildren(pid_t group, const std::string& mark) {
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        const std::string stat = readProcFile(dir + "/stat");
        const size_t paren = stat.rfind(')');  // the program name may hold anything
        if (paren == std::string::npos || pid == group) continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(stat.c_str() + paren + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3 || ppid != self)
            continue;
        bool ours = pgrp == group;
        if (!ours) {
            const std::string env = readProcFile(dir + "/environ");
            for (size_t at = 0; !ours && at < env.size();) {
                size_t stop = env.find('\0', at);
                if (stop == std::string::npos) stop = env.size();
                ours = std::string_view(env).substr(at, stop - at) == mark;
                at = stop + 1;
            }
        }
        if (ours) found.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

// Kills and reaps every child of the launcher that belongs to the run, those seen earlier
// (which may have ended since, and cannot be recognised by their environment any more)
// included. Each one killed may leave children of its own, adopted by the launcher in turn:
// so again, until none is left.
void endRunChildren(pid_t group, const std::string& mark, std::set<pid_t>& seen) {
    for (int round = 0; round < 64; ++round) {
        for (pid_t p : runChildren(group, mark)) seen.insert(p);
        if (seen.empty()) return;
        for (pid_t p : seen) ::kill(p, SIGKILL);
        for (pid_t p : seen) {
            int status = 0;
            while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
            }
        }
        seen.clear();
    }
}

}  // namespace

ScriptOutcome runScript(const ScriptRun& run, const std::function<void()>& pump) {
    CStrings env, args;
    const std::string mark = runMark();
    ScriptRun marked = run;
    marked.environment.emplace_back(kScriptRunMark, mark.substr(std::strlen(kScriptRunMark) + 1));
    buildEnvironment(marked, env);
    args.add("sh");
    args.add(run.script);
    for (const std::string& a : run.args) args.add(a);
    char* const* argv = args.table();
    char* const* envp = env.table();

    const SubreaperHold reaper;
    pid_t pid = ::fork();
    if (pid < 0) return ScriptOutcome::NotStarted;
    if (pid == 0) execScript(run.workingDir.c_str(), argv, envp);
    ::setpgid(pid, pid);  // also from here, so the group exists before any kill below
    const GroupGuard guard(pid);

    const double start = secondsNow();
    double lastLook = start;
    std::set<pid_t> seen;  // the run's helpers adopted by the launcher so far
    int status = 0;
    bool ended = false;
    ScriptOutcome outcome = ScriptOutcome::Failed;
    while (!(ended = reaped(pid, status))) {
        if (run.cancel && run.cancel->load()) {
            outcome = ScriptOutcome::Cancelled;
            break;
        }
        if (secondsNow() - start >= run.limitSeconds) {
            outcome = ScriptOutcome::TimedOut;
            break;
        }
        // A helper that ends on its own once adopted is a zombie with no environment left
        // to recognise it by: noted while it runs, it is reaped at the end.
        if (secondsNow() - lastLook >= 0.1) {
            lastLook = secondsNow();
            for (pid_t p : runChildren(pid, mark)) seen.insert(p);
        }
        if (pump) pump();
        pause10ms();
    }
    if (!ended) endGroup(pid);
    // Whatever the script left running in the background would go on writing into a folder
    // that the caller is about to read or remove; so would a helper that left the group.
    ::kill(-pid, SIGKILL);
    endRunChildren(pid, mark, seen);
    if (!ended) return outcome;
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? ScriptOutcome::Finished : ScriptOutcome::Failed;
}

}  // namespace platform
