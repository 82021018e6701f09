#include "setup/list_batch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/clock.h"

extern char** environ;

namespace setup {

namespace fs = std::filesystem;

ListBatch::ListBatch() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "quirn-gamelist-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) folder_ = tmpl;  // mkdtemp makes it 0700
}

ListBatch::~ListBatch() {
    if (folder_.empty()) return;
    std::error_code ec;
    // A script may leave read-only files or folders behind; make them removable first.
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    ec.clear();
    fs::remove_all(folder_, ec);
}

namespace {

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

}  // namespace

BatchOutcome ListBatch::run(const std::string& script, const std::string& emulatorDir,
                            const std::string& emulatorExe, double limitSeconds,
                            const std::function<void()>& pump) {
    if (folder_.empty()) return BatchOutcome::NotStarted;

    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> envStore;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "QUIRN_EMU_DIR=", 14) == 0 || std::strncmp(*e, "QUIRN_EMU_EXE=", 14) == 0) continue;
        envStore.emplace_back(*e);
    }
    envStore.push_back("QUIRN_EMU_DIR=" + emulatorDir);
    envStore.push_back("QUIRN_EMU_EXE=" + emulatorExe);
    std::vector<char*> envp;
    for (auto& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string sh = "/bin/sh";
    std::vector<std::string> argStore{"sh", script, emulatorDir, emulatorExe};
    std::vector<char*> argv;
    for (auto& s : argStore) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid < 0) return BatchOutcome::NotStarted;
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::chdir(folder_.c_str()) != 0) ::_exit(126);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        ::execve(sh.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // also from here, so the group exists before any kill below

    const double start = platform::secondsNow();
    int status = 0;
    bool ended = false;
    while (!(ended = reaped(pid, status))) {
        if (platform::secondsNow() - start >= limitSeconds) break;
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(-pid, SIGTERM);
        const double termAt = platform::secondsNow();
        while (!reaped(pid, status) && platform::secondsNow() - termAt < 2.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(-pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return BatchOutcome::TimedOut;
    }
    // Whatever the script left running in the background would go on writing into a folder
    // that is about to be removed.
    ::kill(-pid, SIGKILL);
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? BatchOutcome::Finished : BatchOutcome::Failed;
}

}  // namespace setup
