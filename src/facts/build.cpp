#include "facts/build.h"

#include "core/settings.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/keys.h"
#include "facts/facts_db.h"
#include "facts/listxml.h"
#include "facts/summary.h"
#include "platform/child.h"
#include "platform/fs.h"

namespace facts {

namespace {

constexpr std::size_t kChunk = 256u << 10;
constexpr int kPollMillis = 50;  // how soon Cancel and the time limit are seen
constexpr const char* kKept = " The facts stay as they were.";

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The last non-empty line of the program's error output, cut to a readable length.
std::string lastErrorLine(const std::string& file) {
    std::string bytes;
    if (!platform::readFile(file, bytes, 1u << 20)) return {};
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' ')) bytes.pop_back();
    std::string line = bytes.substr(bytes.find_last_of('\n') == std::string::npos ? 0 : bytes.find_last_of('\n') + 1);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

class Build {
public:
    Build(const BuildRequest& req, BuildProgress& progress)
        : req_(req), progress_(progress), shown_(platform::baseName(req.program) + " -listxml") {}

    BuildResult run();

private:
    enum class Stop { None, OutputEnded, Cancelled, TimedOut, TooLarge, ReadFailed, ListFailed };

    bool openDatabase();
    bool startProgram();
    Stop readAll();
    Stop readChunk(char* buf);
    BuildResult afterReading(Stop stop);
    BuildResult listFailed(const std::string& why);
    BuildResult store();
    BuildResult fail(BuildOutcome outcome, const std::string& text, bool kept = true);
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    const BuildRequest& req_;
    BuildProgress& progress_;
    std::string shown_;  // "mame -listxml"
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::unique_ptr<FactsWriter> writer_;
    platform::PrivateFolder folder_{"quirn-facts"};
    platform::Child child_;
    std::unique_ptr<ListXmlReader> reader_;
    SummaryBuilder summary_;
    core::DbResult writeError_;
    std::uint64_t bytes_ = 0;
    BuildResult result_;
};

BuildResult Build::fail(BuildOutcome outcome, const std::string& text, bool kept) {
    child_.endGroup();
    if (writer_) writer_->abandon();
    result_.outcome = outcome;
    result_.message = text + (kept ? kKept : "");
    return result_;
}

bool Build::openDatabase() {
    FactsetInfo info;
    info.emulator = req_.emulator;
    info.program = req_.program;
    if (auto stamp = platform::fileStamp(req_.program)) info.stamp = *stamp;
    core::DbResult why;
    writer_ = FactsWriter::begin(req_.database, info, req_.lockWaitMillis, why);
    if (!writer_) {
        fail(BuildOutcome::DatabaseRefused, core::databaseMessage(kFactsDatabase, why));
        return false;
    }
    progress_.expected = writer_->previousSets();
    return true;
}

bool Build::startProgram() {
    if (!folder_.ready()) {
        fail(BuildOutcome::NotStarted, "No private temporary folder could be made for " + shown_ + ".");
        return false;
    }
    platform::ChildStart childStart;
    childStart.program = req_.program;
    childStart.args = {"-listxml"};
    childStart.workingDir = folder_.path();
    childStart.errorFile = platform::joinPath(folder_.path(), "errors.txt");
    std::string why;
    child_ = platform::Child::start(childStart, why);
    if (!child_.started()) {
        fail(BuildOutcome::NotStarted, "The program \"" + req_.program + "\" could not be started: " + why + ".");
        return false;
    }
    reader_ = std::make_unique<ListXmlReader>([this](const Machine& m) {
        writeError_ = writer_->add(m);
        if (!writeError_.ok()) return false;
        summary_.add(m);
        progress_.sets.store(summary_.size(), std::memory_order_relaxed);
        return true;
    });
    return true;
}

Build::Stop Build::readChunk(char* buf) {
    std::size_t got = 0;
    switch (child_.read(buf, kChunk, got, kPollMillis)) {
        case platform::Child::Read::Data:
            bytes_ += got;
            progress_.bytes.store(bytes_, std::memory_order_relaxed);
            if (bytes_ > req_.outputLimit) return Stop::TooLarge;
            return reader_->feed(std::string_view(buf, got)) ? Stop::None : Stop::ListFailed;
        case platform::Child::Read::Idle:
            // The program has ended but something it started still holds the pipe: end
            // that too, so the output ends.
            if (child_.ended()) child_.endGroup(0);
            return Stop::None;
        case platform::Child::Read::End: return Stop::OutputEnded;
        case platform::Child::Read::Error: return Stop::ReadFailed;
    }
    return Stop::None;
}

Build::Stop Build::readAll() {
    std::vector<char> buf(kChunk);
    for (;;) {
        if (progress_.cancel.load()) return Stop::Cancelled;
        if (elapsed() > req_.timeLimitSeconds) return Stop::TimedOut;
        const Stop s = readChunk(buf.data());
        if (s == Stop::OutputEnded) break;
        if (s != Stop::None) return s;
    }
    // The output is over; the program has the rest of the time limit to end.
    while (!child_.ended()) {
        if (progress_.cancel.load()) return Stop::Cancelled;
        if (elapsed() > req_.timeLimitSeconds) return Stop::TimedOut;
        child_.wait(kPollMillis);
    }
    child_.endGroup(0);
    return Stop::None;
}

BuildResult Build::afterReading(Stop stop) {
    const std::string limit = std::to_string(static_cast<long long>(req_.timeLimitSeconds));
    switch (stop) {
        case Stop::Cancelled: return fail(BuildOutcome::Cancelled, "Cancelled.");
        case Stop::TimedOut:
            return fail(BuildOutcome::TimedOut, shown_ + " did not finish within " + limit + " seconds and was ended.");
        case Stop::TooLarge:
            return fail(BuildOutcome::TooLarge,
                        shown_ + " printed more than " + megabytes(req_.outputLimit) + " and was ended.");
        case Stop::ReadFailed: return fail(BuildOutcome::Failed, "The output of " + shown_ + " could not be read.");
        case Stop::ListFailed: return listFailed(reader_->error());
        case Stop::None:
        case Stop::OutputEnded: break;
    }
    const platform::ExitStatus& st = child_.status();
    if (st.failed()) {
        std::string text = st.signaled ? shown_ + " was ended by signal " + std::to_string(st.code) + "."
                                       : shown_ + " ended with status " + std::to_string(st.code) + ".";
        const std::string line = lastErrorLine(platform::joinPath(folder_.path(), "errors.txt"));
        if (!line.empty()) text += " It said: " + line;
        return fail(BuildOutcome::Failed, text);
    }
    if (bytes_ == 0) return fail(BuildOutcome::Empty, shown_ + " printed nothing.");
    if (!reader_->finish())
        return listFailed(reader_->truncated() ? "it ends before the list is complete (" + reader_->error() + ")"
                                               : reader_->error());
    if (summary_.size() == 0) return fail(BuildOutcome::Empty, "The list " + shown_ + " printed holds no machines.");
    return store();
}

// The reading stopped: the list is malformed, or a set could not be stored.
BuildResult Build::listFailed(const std::string& why) {
    const std::string cannot = "The list " + shown_ + " printed could not be read: ";
    if (!writer_->duplicate().empty())
        return fail(BuildOutcome::Malformed, cannot + "it names the set \"" + writer_->duplicate() + "\" twice.");
    if (!writeError_.ok()) return fail(BuildOutcome::WriteFailed, core::databaseMessage(kFactsDatabase, writeError_));
    return fail(BuildOutcome::Malformed, cannot + why + ".");
}

BuildResult Build::store() {
    if (progress_.cancel.load()) return fail(BuildOutcome::Cancelled, "Cancelled.");
    const Summary summary = summary_.finish();
    result_.sets = summary.size();
    result_.listBuild = reader_->build();
    core::DbResult r = writer_->commit(summary, result_.listBuild, result_.changes);
    if (!r.ok()) return fail(BuildOutcome::WriteFailed, core::databaseMessage(kFactsDatabase, r));
    result_.outcome = BuildOutcome::Built;
    result_.message = "Facts of " + std::to_string(result_.sets) + " machines read from " + shown_ +
                      (result_.listBuild.empty() ? "" : " (" + result_.listBuild + ")") + ".";
    return result_;
}

BuildResult Build::run() {
    if (!openDatabase() || !startProgram()) return result_;
    const Stop stop = readAll();
    result_.sets = summary_.size();
    return afterReading(stop);
}

}  // namespace

bool writesListXml(const std::string& emulator) {
    return std::any_of(std::begin(kListXmlEmulators), std::end(kListXmlEmulators),
                       [&](const char* e) { return emulator == e; });
}

std::optional<BuildRequest> buildRequest(const core::SettingsStore& store, const std::string& emulator,
                                         std::string& message) {
    if (!writesListXml(emulator)) {
        message = emulator + " gives no list of machine facts; only the multi-arcade emulators do.";
        return std::nullopt;
    }
    const platform::PathMap& paths = store.paths();
    const std::string dir = store.read(core::settings::kEmuDirsForFacts, emulator);
    const std::string exe = store.read(core::settings::kEmuExesForFacts, emulator);
    const std::string nativeDir = dir.empty() ? std::string() : paths.native(dir);
    const std::string program = platform::joinPath(nativeDir, exe);
    if (nativeDir.empty() || exe.empty() || !platform::isSafeFileComponent(exe) || !platform::isOrdinaryFile(program)) {
        message = emulator + " is not set up: its program was not found. Register it on the Setup tab.";
        return std::nullopt;
    }
    BuildRequest r;
    r.emulator = emulator;
    r.program = program;
    r.database = paths.native(kFactsDatabase);
    return r;
}

BuildResult buildFacts(const BuildRequest& request, BuildProgress& progress) {
    progress.sets = 0;
    progress.bytes = 0;
    Build build(request, progress);
    return build.run();
}

std::string staleQuestion(const std::string& emulator) {
    return "The machine facts of " + emulator +
           " were made by another version of its program, so they may be out of date. Rebuild them now?";
}

}  // namespace facts
