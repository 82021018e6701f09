#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/fs.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One argument from `line` at `i` (not at a blank): quotes group and are removed, "" inside
// quotes is one quote, backslashes escape a quote and stand for themselves elsewhere.
std::string nextArgument(const std::string& line, std::size_t& i) {
    const std::size_t n = line.size();
    std::string arg;
    bool quoted = false;
    while (i < n) {
        const char c = line[i];
        if (c == '\\') {
            std::size_t slashes = 0;
            while (i < n && line[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < n && line[i] == '"') {
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                    ++i;
                }
            } else {
                arg.append(slashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < n && line[i + 1] == '"') {  // "" inside quotes
                arg += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && isBlank(c)) break;
        arg += c;
        ++i;
    }
    return arg;
}

void appendArguments(const std::string& line, std::size_t i, std::vector<std::string>& out) {
    for (;;) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) return;
        out.push_back(nextArgument(line, i));
    }
}

}  // namespace

std::vector<std::string> tokenizeCommandLine(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) return out;

    // The program name takes no escapes: a quoted name runs to the next quote.
    std::string prog;
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"') prog += line[i++];
        if (i < n) ++i;
    } else {
        while (i < n && !isBlank(line[i])) prog += line[i++];
    }
    out.push_back(prog);
    appendArguments(line, i, out);
    return out;
}

std::vector<std::string> tokenizeArguments(const std::string& text) {
    std::vector<std::string> out;
    appendArguments(text, 0, out);
    return out;
}

namespace {

bool executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool ordinary(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWithBat(const std::string& s) {
    if (s.size() < 4) return false;
    std::string ext = s.substr(s.size() - 4);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bat";
}

// The program as the working folder sees it: an absolute path stays, anything else (a bare
// name or a relative path) is taken from the working folder. PATH plays no part: the
// registration names the folder the emulator lives in, and a program of the same name
// elsewhere is not the one the user registered.
std::string resolveProgram(const std::string& prog, const std::string& workingDir, bool script) {
    if (prog.empty()) return {};
    std::string p = prog[0] == '/' ? prog : joinPath(workingDir, prog);
    if (script) return ordinary(p) ? p : std::string();
    return executable(p) ? p : std::string();
}

// What the watcher tells the launcher, one fixed-size record at a time (smaller than
// PIPE_BUF, so each write arrives whole).
struct Report {
    std::int32_t kind;
    std::int32_t value;  // errno for ExecFailed, the wait status for Ended
    std::int64_t pid;
};
enum ReportKind : std::int32_t { kStarted = 1, kExecFailed = 2, kEnded = 3 };

void sendReport(int fd, std::int32_t kind, std::int32_t value, std::int64_t pid) {
    Report r{kind, value, pid};
    ssize_t n;
    do {
        n = ::write(fd, &r, sizeof r);
    } while (n < 0 && errno == EINTR);
}

// Closes every descriptor from 3 up except `keepA` and `keepB` (-1 for none). Only system
// calls: it runs between fork and exec.
void closeAllExcept(int keepA, int keepB) {
    int lo = std::min(keepA, keepB), hi = std::max(keepA, keepB);
    unsigned next = 3;
    for (int keep : {lo, hi}) {
        if (keep < static_cast<int>(next)) continue;
        if (static_cast<unsigned>(keep) > next) ::close_range(next, static_cast<unsigned>(keep) - 1, 0);
        next = static_cast<unsigned>(keep) + 1;
    }
    ::close_range(next, ~0U, 0);
}

// A descriptor moved (close-on-exec) to 3 or above, so that setting up 0, 1 and 2 cannot
// overwrite it.
int aboveStdio(int fd) {
    if (fd < 0 || fd > 2) return fd;
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

long long nowMillis() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Opens the output file for the started program: created when missing, emptied when an
// ordinary file. A link in its place is refused (O_NOFOLLOW), and a FIFO or device is not
// opened for good (O_NONBLOCK keeps a FIFO without reader from hanging the launcher).
int openOutput(const std::string& path) {
    if (path.empty()) return -1;
    // Read too: the watcher moves the log's last bytes to its start (see LogKeeper).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, (flags & ~O_NONBLOCK) | O_APPEND);
    return fd;
}

// The started program's part, in the grandchild: standard input from /dev/null, output to
// the log (or /dev/null), default signal handling, no descriptor of the launcher, then exec.
[[noreturn]] void execProgram(const char* exe, char* const* argv, const char* workingDir, int outFd,
                              int errFd) {
    errFd = aboveStdio(errFd);
    outFd = aboveStdio(outFd);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &dfl, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) ::dup2(devnull, 0);
    int out = outFd >= 0 ? outFd : devnull;
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    closeAllExcept(errFd, -1);
    int e = 0;
    if (::chdir(workingDir) != 0) {
        e = errno;
    } else {
        ::execv(exe, argv);
        e = errno;
    }
    (void)!::write(errFd, &e, sizeof e);
    ::_exit(127);
}

// The log of a run kept to its last bytes: the program's output comes through a pipe and is
// written at the end of the log; once the log holds twice `keep` bytes, its last `keep`
// bytes are moved to its start and the rest cut off. So an emulator that prints without end
// costs at most twice `keep` of disk, and the log still ends with what it printed last.
// Only system calls and a buffer on the stack: it runs in a forked copy of the launcher.
class LogKeeper {
public:
    LogKeeper(int log, std::uint64_t keep) : log_(log), keep_(static_cast<off_t>(keep)) {
        // Written at offsets of ours: with O_APPEND, Linux would ignore them.
        const int flags = ::fcntl(log_, F_GETFL);
        if (flags >= 0) ::fcntl(log_, F_SETFL, flags & ~O_APPEND);
    }
    // Copies what is in the pipe now; false once every writer has closed it.
    bool copy(int from) {
        for (;;) {
            const ssize_t n = ::read(from, buf_, sizeof buf_);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            if (n == 0) return false;
            write(buf_, static_cast<size_t>(n));
        }
    }

private:
    void write(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::pwrite(log_, data, size, size_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a full disk: the output is dropped, the program goes on
            size_ += n;
            data += n;
            size -= static_cast<size_t>(n);
        }
        if (size_ >= 2 * keep_) keepLast();
    }
    void keepLast() {
        char move[4096];
        const off_t from = size_ - keep_;
        for (off_t done = 0; done < keep_;) {
            const ssize_t n = ::pread(log_, move, std::min<off_t>(sizeof move, keep_ - done), from + done);
            if (n <= 0) break;
            if (::pwrite(log_, move, static_cast<size_t>(n), done) != n) break;
            done += n;
        }
        if (::ftruncate(log_, keep_) == 0) size_ = keep_;
    }

    int log_;
    off_t keep_;
    off_t size_ = 0;
    char buf_[16384];
};

// The watcher, leader of the program's new session: starts the program, tells the launcher
// whether the exec worked, then waits for the program's end during the watch time. With a
// log, it also stays as long as the program's output does, keeping the log's last bytes.
[[noreturn]] void runWatcher(const char* exe, char* const* argv, const char* workingDir, int outFd,
                             int reportFd, int watchMillis, std::uint64_t outputCap) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ign, nullptr);  // a launcher gone away only means nobody listens
    int execErr[2];
    if (::pipe2(execErr, O_CLOEXEC) != 0) {
        sendReport(reportFd, kExecFailed, errno, 0);
        ::_exit(1);
    }
    int output[2] = {-1, -1};  // the program's output on its way to the log
    if (outFd >= 0 && outputCap > 0 && ::pipe2(output, O_CLOEXEC) != 0) output[0] = output[1] = -1;
    pid_t prog = ::fork();
    if (prog < 0) {
        sendReport(reportFd, kExecFailed, errno, 0);
        ::_exit(1);
    }
    if (prog == 0) {
        ::close(execErr[0]);
        ::close(reportFd);
        if (output[0] >= 0) ::close(output[0]);
        execProgram(exe, argv, workingDir, output[1] >= 0 ? output[1] : outFd, execErr[1]);
    }
    ::close(execErr[1]);
    if (output[1] >= 0) ::close(output[1]);
    if (outFd >= 0 && output[0] < 0) ::close(outFd);
    int err = 0;
    ssize_t got;
    do {
        got = ::read(execErr[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(execErr[0]);
    int status = 0;
    if (got > 0) {
        sendReport(reportFd, kExecFailed, err, 0);
        while (::waitpid(prog, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    sendReport(reportFd, kStarted, 0, prog);
    const long long deadline = nowMillis() + watchMillis;
    if (output[0] >= 0) {
        ::fcntl(output[0], F_SETFL, O_NONBLOCK);
        LogKeeper log(outFd, outputCap);
        bool open = true, watching = watchMillis > 0;
        if (!watching) ::close(reportFd);
        while (open || watching) {
            if (open) {
                pollfd p{output[0], POLLIN, 0};
                ::poll(&p, 1, 10);
                open = log.copy(output[0]);
            } else {
                timespec step{0, 10 * 1000 * 1000};
                ::nanosleep(&step, nullptr);
            }
            if (!watching) continue;
            pid_t w = ::waitpid(prog, &status, WNOHANG);
            if (w == prog) {
                if (open) open = log.copy(output[0]);  // what it printed last is in the log first
                sendReport(reportFd, kEnded, status, prog);
            }
            if (w == prog || (w < 0 && errno != EINTR) || nowMillis() >= deadline) {
                watching = false;
                ::close(reportFd);  // the launcher learns that the watch is over
            }
        }
        ::_exit(0);
    }
    while (watchMillis > 0) {
        pid_t w = ::waitpid(prog, &status, WNOHANG);
        if (w == prog) {
            sendReport(reportFd, kEnded, status, prog);
            break;
        }
        if (w < 0 && errno != EINTR) break;
        if (nowMillis() >= deadline) break;
        timespec step{0, 10 * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
    // Leaving now hands a running program to init, which reaps it when it ends.
    ::_exit(0);
}

bool readFull(int fd, void* buf, size_t size) {
    auto* p = static_cast<char*>(buf);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ProcessWatch::ProcessWatch(int fd, long pid) : fd_(fd), pid_(pid), state_(State::Watching) {}

ProcessWatch::~ProcessWatch() { close(); }

ProcessWatch::ProcessWatch(ProcessWatch&& o) noexcept
    : fd_(o.fd_), pid_(o.pid_), state_(o.state_), status_(o.status_), partial_(std::move(o.partial_)) {
    o.fd_ = -1;
    o.state_ = State::Outlived;
}

ProcessWatch& ProcessWatch::operator=(ProcessWatch&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        pid_ = o.pid_;
        state_ = o.state_;
        status_ = o.status_;
        partial_ = std::move(o.partial_);
        o.fd_ = -1;
        o.state_ = State::Outlived;
    }
    return *this;
}

void ProcessWatch::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

ProcessWatch::State ProcessWatch::poll() {
    while (fd_ >= 0) {
        char buf[sizeof(Report) * 4];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {  // the watcher left without news: the program outlived the watch
            state_ = State::Outlived;
            close();
            break;
        }
        partial_.append(buf, static_cast<size_t>(n));
        while (partial_.size() >= sizeof(Report)) {
            Report r{};
            std::memcpy(&r, partial_.data(), sizeof r);
            partial_.erase(0, sizeof r);
            if (r.kind == kEnded) {
                state_ = State::Ended;
                if (WIFSIGNALED(r.value)) status_ = {true, WTERMSIG(r.value)};
                else status_ = {false, WIFEXITED(r.value) ? WEXITSTATUS(r.value) : 0};
                close();
                return state_;
            }
        }
    }
    return state_;
}

namespace {

// What exec gets: the file to run and its argument vector. A ".bat" program runs as a
// shell script: /bin/sh with the script's path first.
struct ExecTarget {
    std::string file;
    std::vector<std::string> argv;
};

// The target for argv[0] resolved in `workingDir`, or the reason there is none.
std::optional<ExecTarget> execTarget(const std::vector<std::string>& argv,
                                     const std::string& workingDir, std::string& error) {
    if (!canEnter(workingDir)) {
        error = "cannot enter " + workingDir;
        return std::nullopt;
    }
    if (argv.empty() || argv[0].empty()) {
        error = "empty command line";
        return std::nullopt;
    }
    const bool script = endsWithBat(argv[0]);
    const std::string prog = resolveProgram(argv[0], workingDir, script);
    if (prog.empty()) {
        error = "program not found in " + workingDir + ": " + argv[0];
        return std::nullopt;
    }
    ExecTarget t;
    t.file = script ? std::string("/bin/sh") : prog;
    if (script) t.argv = {"/bin/sh", prog};
    else t.argv = {argv[0]};
    t.argv.insert(t.argv.end(), argv.begin() + 1, argv.end());
    return t;
}

// Forks the intermediate child that starts the watcher in a session of its own, and waits
// for that child (not for the program). The watcher reports on `reportFd`. False when the
// fork failed.
bool spawnWatcher(const ExecTarget& target, const std::string& workingDir, int outFd,
                  int reportWrite, int reportRead, int watchMillis, std::uint64_t outputCap) {
    // Built before the fork: only system calls run in the child.
    std::vector<std::string> args = target.argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // Intermediate child: a new session, then the watcher, which nobody waits for: it and
        // later the program are adopted by init and never become our zombies.
        ::close(reportRead);
        closeAllExcept(reportWrite, outFd);
        ::setsid();
        pid_t watcher = ::fork();
        if (watcher < 0) {
            sendReport(reportWrite, kExecFailed, errno, 0);
            ::_exit(1);
        }
        if (watcher > 0) ::_exit(0);
        runWatcher(target.file.c_str(), cargv.data(), workingDir.c_str(), outFd, reportWrite,
                   watchMillis, outputCap);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// The watcher's first word: the program started, or why it did not. Keeps the pipe as the
// watch when one is wanted, closes it otherwise.
void takeFirstReport(int reportRead, int watchMillis, StartResult& r) {
    Report first{};
    if (!readFull(reportRead, &first, sizeof first)) {
        ::close(reportRead);
        r.error = "start failed: no word from the started process";
        return;
    }
    if (first.kind != kStarted) {
        ::close(reportRead);
        r.error = std::string("start failed: ") + std::strerror(first.value);
        return;
    }
    r.ok = true;
    r.pid = static_cast<long>(first.pid);
    if (watchMillis > 0) {
        int flags = ::fcntl(reportRead, F_GETFL);
        ::fcntl(reportRead, F_SETFL, flags | O_NONBLOCK);
        r.watch = ProcessWatch(reportRead, r.pid);
    } else {
        ::close(reportRead);
    }
}

}  // namespace

StartResult startProgram(const std::vector<std::string>& argv, const std::string& workingDir,
                         const StartOptions& options) {
    StartResult r;
    const std::optional<ExecTarget> target = execTarget(argv, workingDir, r.error);
    if (!target) return r;
    const int outFd = openOutput(options.outputFile);
    r.outputKept = outFd >= 0;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (outFd >= 0) ::close(outFd);
        r.error = "pipe failed";
        return r;
    }
    const bool forked =
        spawnWatcher(*target, workingDir, outFd, report[1], report[0], options.watchMillis, options.outputCap);
    ::close(report[1]);
    if (outFd >= 0) ::close(outFd);
    if (!forked) {
        ::close(report[0]);
        r.error = "fork failed";
        return r;
    }
    takeFirstReport(report[0], options.watchMillis, r);
    return r;
}

StartResult startDetached(const std::string& commandLine, const std::string& workingDir,
                          WindowState state) {
    StartOptions o;
    o.state = state;
    return startDetached(commandLine, workingDir, o);
}

StartResult startDetached(const std::string& commandLine, const std::string& workingDir,
                          const StartOptions& options) {
    return startProgram(tokenizeCommandLine(commandLine), workingDir, options);
}

}  // namespace platform
