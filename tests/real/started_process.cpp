/*
 * Reads /proc to find and inspect the processes whose parent is this one, waits on them and
 * signals them by pid, and sends this process's standard output and error to a file while an
 * OutputToFile lives. ownChildren scans /proc and asks parentOf for each numeric entry.
 * endAllChildren repeats that scan and ends each child through endProcess, which moves from
 * SIGTERM to SIGKILL and collects the status through waitForEnd. becomeSubreaper has to be called
 * before the launches whose descendants these functions should see.
 */
#include "started_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace realtest {

namespace {

std::string readLink(const std::string& path) {
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length n and holds at
    // most 4095 bytes. A failed read, for example a process that is gone or not permitted, gives
    // an empty text.
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

// The parent pid from /proc/PID/stat: the field after the command name, which is in
// parentheses and may itself hold blanks and parentheses.
std::optional<pid_t> parentOf(pid_t pid) {
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The search starts from the last ')' because the command name may hold one. In "12 (a) b) S
    // 1", the name ends at the second ')' and the rest " S 1" gives state 'S' and parent 1.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long ppid = 0;
    // A process that ended between readdir and this read gives an empty file with no ')', so the
    // function returns nullopt and the caller skips that pid.
    if (!(rest >> state >> ppid)) return std::nullopt;
    return static_cast<pid_t>(ppid);
}

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

bool becomeSubreaper() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0; }

std::vector<pid_t> ownChildren() {
    std::vector<pid_t> out;
    const pid_t self = ::getpid();
    DIR* dir = ::opendir("/proc");
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Only all-digit names are process folders: "self" leaves end short of the terminator, and
        // names that parse to 0 are dropped.
        if (pid <= 0 || *end != '\0') continue;
        const auto parent = parentOf(static_cast<pid_t>(pid));
        if (parent && *parent == self) out.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(dir);
    return out;
}

ProcessView viewProcess(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    ProcessView v;
    v.exe = readLink(base + "/exe");
    v.cwd = readLink(base + "/cwd");
    const std::string cmdline = readWholeFile(base + "/cmdline");
    std::size_t start = 0;
    while (start < cmdline.size()) {
        std::size_t end = cmdline.find('\0', start);
        if (end == std::string::npos) end = cmdline.size();
        v.argv.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
    return v;
}

Ending waitForEnd(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 20
        // ms until the deadline.
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
            if (WIFSIGNALED(status)) return {true, -WTERMSIG(status)};
        }
        if (got < 0) return {true, 0};  // not ours (any more): nothing left to wait for
        if (std::chrono::steady_clock::now() > deadline) return {};
        pause(0.02);
    }
}

void endProcess(pid_t pid, double graceSeconds) {
    // The signal cannot be sent when the pid is gone, so only a short wait follows, to collect a
    // zombie that may still be there.
    if (::kill(pid, SIGTERM) != 0) {
        waitForEnd(pid, 0.5);
        return;
    }
    if (waitForEnd(pid, graceSeconds).ended) return;
    ::kill(pid, SIGKILL);
    waitForEnd(pid, 5.0);
}

void endAllChildren() {
    // Ending a child can hand its own orphans to this subreaper, so the scan repeats, up to 20
    // rounds, until a scan finds nobody.
    for (int round = 0; round < 20; ++round) {
        const std::vector<pid_t> left = ownChildren();
        if (left.empty()) return;
        for (pid_t pid : left) endProcess(pid, 1.0);
    }
}

bool debianPackageInstalled(const std::string& package) {
    int pipefd[2];
    // O_CLOEXEC keeps both pipe ends out of dpkg-query except the write end that is duplicated
    // onto its stdout. Closing pipefd[1] here lets read reach end-of-file once the child exits.
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string a0 = "dpkg-query", a1 = "-W", a2 = "-f=${Status}", a3 = package;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "dpkg-query", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipefd[1]);
    std::string out;
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipefd[0]);
    // With -f=${Status}, the output is the status alone. Any other status, or no output after a
    // failed spawn, gives false.
    return out.find("install ok installed") != std::string::npos;
}

OutputToFile::OutputToFile(const std::string& file) {
    // Flushing first makes text already buffered go to the old targets before descriptors 1 and 2
    // change.
    std::fflush(stdout);
    std::fflush(stderr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // When the file cannot be opened, nothing is redirected and both saved descriptors stay -1, so
    // the destructor restores nothing.
    if (fd < 0) return;
    // The copies of the original streams go to descriptor 10 or above and are close-on-exec, so
    // started programs do not inherit them.
    savedOut_ = ::fcntl(1, F_DUPFD_CLOEXEC, 10);
    savedErr_ = ::fcntl(2, F_DUPFD_CLOEXEC, 10);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
}

OutputToFile::~OutputToFile() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOut_ >= 0) {
        ::dup2(savedOut_, 1);
        ::close(savedOut_);
    }
    if (savedErr_ >= 0) {
        ::dup2(savedErr_, 2);
        ::close(savedErr_);
    }
}

std::string readWholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace realtest
