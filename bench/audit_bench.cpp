// The rom folder audit at real scale, each figure beside its floor measured in the same run:
//  - full audit of 45,294 sets (the shape of the emulator's full list: BIOS sets, devices
//    with roms, clones) against a rom folder of 10,000 zips (every BIOS and device zip, then
//    whole families) and the set folders holding disks. Floor: the folder listed once and
//    every zip's central directory read once (open, read the end record and the directory,
//    close), and the set folders listed; nothing parsed. Goal: at most 2x the floor;
//  - the same at 10x: 452,940 sets against 100,000 zips. Goal: at most 11x the 1x audit;
//  - the audit after a restart, the directories taken from cfg/audit.db: for information
//    (on a warm disk cache it saves little; on a cold disk it reads no archive);
//  - one zip added to a folder already audited: the audit's update (its directory read,
//    the sets that look there audited again, the changed statuses given). Goal: at most
//    10 ms of work. Two cases: a clone's own zip, and the device zip 2,519 sets use.
// The data are generated once per run in a temporary folder (bench/gen_audit_facts.h), at
// the run's scale (--scale=N, as every benchmark here); scripts/bench.sh runs 1x and 10x and
// prints each step beside its floor and its 10x time over its 1x time.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "audit/audit.h"
#include "audit/dir_cache.h"
#include "bench_data.h"
#include "floors.h"
#include "gen_arcade_data.h"
#include "gen_audit_facts.h"

namespace {

struct Scale {
    std::shared_ptr<const audit::SetTable> facts;
    std::string folder;
    std::size_t zips = 0;
    std::string cloneZip, deviceZip;  // taken out of the folder before the audit
    std::unique_ptr<audit::Audit> audit;
};

benchdata::TempInstall& tempDir() {
    static benchdata::TempInstall dir;
    return dir;
}

// Facts and collection at `scale`, made on first use.
Scale& data(std::size_t scale) {
    static std::map<std::size_t, std::unique_ptr<Scale>> made;
    auto& s = made[scale];
    if (s) return *s;
    s = std::make_unique<Scale>();
    const auditgen::SyntheticFacts gen(scale);
    audit::SetTableBuilder b;
    for (std::size_t i = 0; i < gen.size(); ++i) b.add(gen.machine(i));
    s->facts = b.finish();
    s->folder = tempDir().path() + "/roms" + std::to_string(scale);
    romgen::ZeroRuns runs;
    for (std::size_t block = 0; block < scale; ++block) {
        const romgen::Collection c = gen.collection(block);
        if (!romgen::writeCollection(c, s->folder, runs)) throw std::runtime_error("cannot write the collection");
        s->zips += c.zips.size();
    }
    // A clone of the first family with clones, and the busiest device.
    std::size_t clone = auditgen::kFirstGame;
    while (gen.machine(clone).cloneOf.empty()) ++clone;
    s->cloneZip = s->folder + "/" + gen.name(clone) + ".zip";
    s->deviceZip = s->folder + "/" + gen.name(gen.busiestDevice()) + ".zip";
    return *s;
}

// ---- the floor ------------------------------------------------------------------------------

// The central directory of one zip, read and not parsed: its end record found from the end
// of the file, then the directory itself when the first read did not hold it.
std::size_t readCentralDirectory(int dirFd, const char* name, std::string& buf) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    const std::size_t tail = std::min<std::size_t>(size, 65535 + 22);
    buf.resize(tail);
    std::size_t got = 0;
    if (::pread(fd, buf.data(), tail, static_cast<off_t>(size - tail)) == static_cast<ssize_t>(tail)) {
        for (std::size_t at = tail >= 22 ? tail - 22 : 0; at + 22 <= tail; --at) {
            if (std::memcmp(buf.data() + at, "PK\x05\x06", 4) == 0) {
                std::uint32_t cdSize, cdOffset;
                std::memcpy(&cdSize, buf.data() + at + 12, 4);
                std::memcpy(&cdOffset, buf.data() + at + 16, 4);
                got = cdSize;
                if (cdOffset < size - tail) {
                    std::string cd(cdSize, '\0');
                    ::pread(fd, cd.data(), cdSize, cdOffset);
                }
                break;
            }
            if (at == 0) break;
        }
    }
    ::close(fd);
    return got;
}

std::size_t floorPass(const std::string& folder) {
    std::size_t bytes = 0;
    std::string buf;
    DIR* d = ::opendir(folder.c_str());
    const int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        const std::size_t n = std::strlen(e->d_name);
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) {  // a set folder: listed
            DIR* sub = ::opendir((folder + "/" + e->d_name).c_str());
            while (sub && ::readdir(sub)) ++bytes;
            if (sub) ::closedir(sub);
        } else if (n > 4 && std::strcmp(e->d_name + n - 4, ".zip") == 0) {
            bytes += readCentralDirectory(dfd, e->d_name, buf);
        }
    }
    ::closedir(d);
    return bytes;
}

void BM_Floor(benchmark::State& state) {
    Scale& s = data(static_cast<std::size_t>(benchdata::scale()));
    for (auto _ : state) benchmark::DoNotOptimize(floorPass(s.folder));
    state.counters["zips"] = static_cast<double>(s.zips);
    floors::floor(state, "list the rom folder, read every zip's central directory once");
}

// ---- the audit --------------------------------------------------------------------------------

void BM_FullAudit(benchmark::State& state) {
    Scale& s = data(static_cast<std::size_t>(benchdata::scale()));
    std::size_t complete = 0;
    for (auto _ : state) {
        auto a = audit::Audit::run(s.facts, {s.folder});
        state.PauseTiming();
        complete = 0;
        for (audit::SetId id = 0; id < s.facts->size(); ++id) complete += a->result(id).status == audit::Status::Complete;
        a.reset();  // freed outside the measure
        state.ResumeTiming();
    }
    state.counters["sets"] = static_cast<double>(s.facts->size());
    state.counters["complete"] = static_cast<double>(complete);
    floors::step(state, "BM_Floor", "full audit: every set against the zips' directories");
}

// The audit's first part alone: the folder listed and every archive named after a set read
// and indexed, no set audited. Tells the reading from the auditing.
void BM_FullAudit_ReadingOnly(benchmark::State& state) {
    Scale& s = data(static_cast<std::size_t>(benchdata::scale()));
    for (auto _ : state) {
        audit::RomFolders content(*s.facts, {s.folder});
        benchmark::DoNotOptimize(content.scanAll({}, nullptr));
    }
    floors::step(state, "BM_Floor", "the audit's reading alone: folder listed, directories indexed");
}

// The audit after a restart: the directories kept in cfg/audit.db loaded, the folder listed
// with a look at each file, and only the archives whose stamp changed read (none here).
void BM_FullAudit_Restart(benchmark::State& state) {
    Scale& s = data(static_cast<std::size_t>(benchdata::scale()));
    const std::string db = tempDir().path() + "/audit" + std::to_string(benchdata::scale()) + ".db";
    if (!std::filesystem::exists(db) && !audit::saveDirectories(db, audit::Audit::run(s.facts, {s.folder})->content()).ok())
        state.SkipWithError("cannot save the directories");
    for (auto _ : state) {
        const audit::DirectoryCache cache = audit::DirectoryCache::load(db);
        auto a = audit::Audit::run(s.facts, {s.folder}, {}, nullptr, &cache);
        state.PauseTiming();
        a.reset();
        state.ResumeTiming();
    }
    floors::step(state, "BM_Floor", "audit after a restart, directories from cfg/audit.db");
}

// One zip put into the audited folder: its update, timed; taken out again, not timed.
void zipAdded(benchmark::State& state, bool device) {
    Scale& s = data(static_cast<std::size_t>(benchdata::scale()));
    const std::string& zip = device ? s.deviceZip : s.cloneZip;
    const std::string away = tempDir().path() + "/away.zip";
    std::filesystem::rename(zip, away);
    auto a = audit::Audit::run(s.facts, {s.folder});
    std::size_t changed = 0, reaudited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::rename(away, zip);
        state.ResumeTiming();
        const audit::UpdateResult u = a->update(zip);
        state.PauseTiming();
        changed = u.changed.size();
        reaudited = u.reaudited;
        std::filesystem::rename(zip, away);
        a->update(zip);
        state.ResumeTiming();
    }
    std::filesystem::rename(away, zip);
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["reaudited"] = static_cast<double>(reaudited);
    state.SetLabel(device ? "goal=10;the zip of the device 2,519 sets use added: their audit updated"
                          : "goal=10;a clone's zip added: its audit updated");
}

void BM_ZipAdded_Clone(benchmark::State& state) { zipAdded(state, false); }
void BM_ZipAdded_BusiestDevice(benchmark::State& state) { zipAdded(state, true); }

}  // namespace

// CPU time of the whole process: the audit reads archives on a few threads.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullAudit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullAudit_ReadingOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FullAudit_Restart)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ZipAdded_Clone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipAdded_BusiestDevice)->Unit(benchmark::kMillisecond);

// Freed memory stays in the process between iterations, so an iteration does not pay the
// first touch of fresh pages again.
int main(int argc, char** argv) {
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchdata::takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
