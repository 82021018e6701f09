#pragma once
// The byte sources the archive readers read from: a buffer in memory (the fuzzer, tests) and
// a file on disk read at offsets, with what was last read kept so that the many small reads
// of a directory cost one system call.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "audit/archive_dir.h"
#include "platform/dir_entries.h"

namespace audit {

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool readAt(std::uint64_t offset, std::size_t n, char* out) override {
        if (offset > bytes_.size() || bytes_.size() - offset < n) return false;
        std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }
    std::string failure() const override { return "the archive is truncated"; }

private:
    std::string_view bytes_;
};

class FileSource : public ByteSource {
public:
    // Empty when open; else why the file cannot be read, in plain words.
    // `in`, when given, is the open folder of `path`: the file opens by its name in it.
    std::string open(const std::string& path, const platform::OpenFolder* in = nullptr) {
        const platform::FileResult r = in ? file_.open(*in, path.substr(path.rfind('/') + 1)) : file_.open(path);
        if (r.ok()) return {};
        if (r.error == platform::FileError::NotOrdinary) return "it is not an ordinary file (a FIFO, device or folder)";
        return r.reason;
    }
    std::uint64_t size() const override { return file_.size(); }
    bool readAt(std::uint64_t offset, std::size_t n, char* out) override {
        if (offset >= windowAt_ && offset - windowAt_ + n <= window_.size()) {
            std::memcpy(out, window_.data() + (offset - windowAt_), n);
            return true;
        }
        // A large read is the caller's to keep; small reads nearby are served from a window.
        if (n >= kDirect) return file_.readAt(offset, n, out);
        // Keep a window's worth around a small read, for the small reads that follow (the
        // 7z reader's blocks, a zip64 record).
        if (offset > size() || size() - offset < n) return file_.readAt(offset, n, out);  // fails
        const std::uint64_t len = std::max<std::uint64_t>(n, std::min<std::uint64_t>(kWindow, size() - offset));
        window_.resize(static_cast<std::size_t>(len));
        if (!file_.readAt(offset, window_.size(), window_.data())) {
            window_.clear();
            return false;
        }
        windowAt_ = offset;
        std::memcpy(out, window_.data(), n);
        return true;
    }
    std::string failure() const override {
        return file_.error().reason.empty() ? "a read error occurred" : file_.error().reason;
    }
    bool unchanged() const { return file_.unchanged(); }
    const platform::EntryStamp& stamp() const { return file_.stamp(); }

private:
    static constexpr std::size_t kWindow = 64 * 1024;
    static constexpr std::size_t kDirect = 4096;
    platform::ReadAtFile file_;
    std::string window_;
    std::uint64_t windowAt_ = 0;
};

}  // namespace audit
