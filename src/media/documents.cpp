#include "media/documents.h"

#include "media/rtf.h"
#include "media/text.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace media {

namespace {

std::optional<std::string> faqFile(const platform::PathMap& paths, const std::string& name) {
    if (!platform::isSafeFileComponent(name)) return std::nullopt;
    std::string native = paths.native("faqs\\" + name + ".txt");
    if (native.empty() || !platform::lookupFile(native)) return std::nullopt;
    return native;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<Document> loadDocument(const std::string& nativePath) {
    std::string bytes;
    if (!platform::readFile(nativePath, bytes, platform::kDocumentLimit)) return std::nullopt;
    Document d;
    d.nativePath = nativePath;
    d.name = baseName(nativePath);
    d.rich = looksLikeRtf(bytes);
    d.text = d.rich ? rtfToHtml(bytes) : toUtf8Display(bytes);
    return d;
}

Document noFaqDocument() {
    Document d;
    d.text = kNoFaq;
    return d;
}

Document faqDocument(const platform::PathMap& paths, const std::string& romSet,
                     const std::string& parent) {
    for (const std::string* name : {&parent, &romSet}) {
        if (auto file = faqFile(paths, *name)) {
            if (auto doc = loadDocument(*file)) return *doc;
        }
    }
    return noFaqDocument();
}

ReadmeResult emulatorReadme(const platform::PathMap& paths, const std::string& emulatorFolder) {
    ReadmeResult r;
    std::string native = paths.native(emulatorFolder + "readme.txt");
    if (native.empty()) return r;
    auto listed = platform::lookupFile(native);
    if (!listed) return r;
    r.found = true;
    auto doc = loadDocument(native);
    if (!doc) {
        r.loadFailed = true;
        return r;
    }
    doc->name = *listed;
    r.document = std::move(*doc);
    return r;
}

ManualOutcome openManual(const core::SettingsStore& store, const std::string& simulator) {
    ManualOutcome out;
    out.folder = store.read(core::settings::kEmuDirsForLaunch, simulator);
    // Without a registered folder the name alone would point into the install folder,
    // which holds no simulator's manual.
    std::string native = out.folder.empty() ? std::string() : store.paths().native(out.folder + "manual.exe");
    if (native.empty() || !platform::lookupFile(native)) {
        out.message = kNoManual;
        return out;
    }
    auto started = platform::startDetached("\"" + native + "\"", store.paths().installDir(),
                                           platform::WindowState::Minimized);
    out.started = started.ok;
    out.error = started.error;
    return out;
}

core::Saved saveFaqOption(const core::SettingsStore& store, bool on) {
    return store.write(core::settings::kFaq, on);
}

core::Saved saveReadmeOption(const core::SettingsStore& store, bool on) {
    return store.write(core::settings::kReadme, on);
}

core::Outcome outcome(const ManualOutcome& m) {
    core::Outcome o;
    o.set(core::Value::SimulatorFolder, m.folder);
    if (!m.error.empty()) o.warnings.push_back("The manual could not be started: " + m.error);
    if (!m.message.empty()) o.tell(m.message);
    return o;
}

}  // namespace media
