#pragma once
// Catalog lists: one record per line, comma-separated fields, each optionally in double
// quotes. Every record we write has every field quoted; a double quote inside a field is
// written doubled and read back as one, so any text round-trips.
//
// Reading is line-based: a line is exactly one record. A short line gives empty texts for
// its missing fields, extra fields are dropped, and an empty line is skipped, so a
// malformed line never shifts the records after it.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/paths.h"

namespace core {

using Record = std::vector<std::string>;

// How big a list may be before it is refused unread, by what it holds. The lists of
// systems, emulators and categories are a few kilobytes; the lists of sets (the game list,
// the available and clone lists, a category's sets) some megabytes for every set of three
// emulators. A cap well above the real size, so a wrong or hostile file costs at most that
// much memory and time, never what a gigabyte of tiny records would.
inline constexpr std::uint64_t kShortListLimit = 1ull << 20;
// Ten times the lists of today's biggest collections (the multi-arcade emulator's 45,000
// sets in three emulators' lists: some 7 MB) still fits.
inline constexpr std::uint64_t kSetListLimit = 256ull << 20;
// The cap for the list stored as `storedFile` (the set-list cap for any list not named).
std::uint64_t listLimit(std::string_view storedFile);
// The longest line a list reader takes. A real record is a few hundred bytes; a longer line
// (a file without line breaks) is skipped as a malformed record, never gathered whole.
inline constexpr std::size_t kMaxLineBytes = 64u << 10;
// "1 MB", "64 MB", "512 KB": a cap in the words a message shows.
std::string sizeText(std::uint64_t bytes);

// The items of one line (without its line end), by the quoting rules above.
std::vector<std::string> splitItems(std::string_view line);
// Calls `fn` for every item of every line of `bytes` (CR LF or LF); empty lines give none.
void forEachItem(std::string_view bytes, const std::function<void(std::string_view)>& fn);
// "\"a\",\"b\"\r\n"
std::string formatRecord(const Record& fields);
// The same line appended to `out`, from views: for writers of many records at once.
void appendRecord(std::string& out, std::initializer_list<std::string_view> fields);

// The fields of one record as views, valid only during the call that gives them: mostly
// into the list's bytes, for a field with a doubled quote into a buffer of the reader's.
class RecordView {
public:
    RecordView(const std::string_view* fields, std::size_t size) : fields_(fields), size_(size) {}
    std::size_t size() const { return size_; }
    std::string_view operator[](std::size_t i) const { return fields_[i]; }

private:
    const std::string_view* fields_;
    std::size_t size_;
};

struct CatalogInfo;
// The records of a list held in memory, as Catalog::forEachNative gives those of a file.
// A line over kMaxLineBytes is skipped as it is by the file readers.
void parseRecords(std::string_view bytes, std::size_t fields,
                  const std::function<void(const Record&)>& fn, CatalogInfo* info = nullptr);
// The same records as views, without a copy of each field: for the big lists read in full.
void parseRecordViews(std::string_view bytes, std::size_t fields,
                      const std::function<void(const RecordView&)>& fn, CatalogInfo* info = nullptr);

// The records of a list that comes in pieces (a file read a piece at a time): each record is
// given as soon as its line is whole, the same records parseRecordViews gives for all the
// pieces back to back.
class RecordStream {
public:
    RecordStream(std::size_t fields, const std::function<void(const RecordView&)>& fn);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    void feed(std::string_view piece);
    // The last line, when the list does not end with a line end.
    void finish();
    bool complete() const;  // every line had all its fields and none was too long
    std::size_t longLines() const;  // lines skipped for being over kMaxLineBytes

    class Parser;  // lines to records (also for a list held whole)

private:
    std::unique_ptr<Parser> parser_;
    std::string carry_;  // a line cut by the end of a piece, never over kMaxLineBytes
    bool skipping_ = false;  // inside a line already too long: its bytes are dropped
};

struct CatalogInfo {
    bool complete = true;  // false when some line had fewer fields than the record, or was skipped
    std::size_t longLines = 0;  // lines over kMaxLineBytes, skipped
    platform::FileResult file;  // why the file could not be read, when it could not
    // The list file's size in bytes. forEachView sets it once the file is open, before the
    // first record, so a reader can make room for what the list holds.
    std::uint64_t bytes = 0;
};

// "The list \"<file>\" cannot be read: <reason>." for a failed read of a list. A list over
// its cap reads as "the file is larger than 1 MB, the most this list may hold".
std::string readFailureMessage(const std::string& file, const platform::FileResult& why);

// A list rebuilt record by record (the available-games list, the game list): the records go
// to a new hidden file that replaces `nativeFile` at once on commit(), so a crash or a full
// disk never leaves a half list under the list's name. Linear in the size of the list.
class ListWriter {
public:
    explicit ListWriter(const std::string& nativeFile) : file_(nativeFile) {}
    bool add(const Record& fields) { return file_.append(formatRecord(fields)); }
    const platform::FileResult& status() const { return file_.status(); }
    [[nodiscard]] platform::FileResult commit() { return file_.commit(); }
    void discard() { file_.discard(); }

private:
    platform::AtomicFile file_;
};

class Catalog {
public:
    explicit Catalog(const platform::PathMap& paths) : paths_(&paths) {}

    // Nothing when the file cannot be opened. `info`, when given, tells about short lines.
    std::optional<std::vector<Record>> read(const std::string& storedFile, std::size_t fields,
                                            CatalogInfo* info = nullptr) const;
    // Streams the records; false when the file cannot be opened.
    bool forEach(const std::string& storedFile, std::size_t fields,
                 const std::function<void(const Record&)>& fn, CatalogInfo* info = nullptr) const;
    // The records as views, the list read piece by piece and never held whole. A read that
    // fails after the first piece (an I/O error) has given the records before it.
    bool forEachView(const std::string& storedFile, std::size_t fields,
                     const std::function<void(const RecordView&)>& fn, CatalogInfo* info = nullptr) const;
    // Adds one record, every field quoted, CR LF; creates the file when missing. The record is
    // written at the end of the list in place (platform::appendText), so an append costs the
    // record, not the list; a failure leaves the list as it was, and a list that is a link,
    // not a file or read-only is not written.
    [[nodiscard]] platform::FileResult append(const std::string& storedFile, const Record& fields) const;
    // Adds many records at once: the list is replaced as a whole by the old contents and the
    // records (renamed into place), so a failure or a crash leaves the old list and never a
    // part of the new records. One pass over the list for the whole batch.
    [[nodiscard]] platform::FileResult appendAll(const std::string& storedFile, const std::vector<Record>& records) const;

    // The same by native path, with the cap `limit` (see listLimit). Every reader streams
    // the file a piece at a time: the memory is the caller's records and one line.
    static std::optional<std::vector<Record>> readNative(const std::string& nativeFile,
                                                         std::size_t fields,
                                                         CatalogInfo* info = nullptr,
                                                         std::uint64_t limit = kSetListLimit);
    static bool forEachNative(const std::string& nativeFile, std::size_t fields,
                              const std::function<void(const Record&)>& fn,
                              CatalogInfo* info = nullptr, std::uint64_t limit = kSetListLimit);
    static bool forEachViewNative(const std::string& nativeFile, std::size_t fields,
                                  const std::function<void(const RecordView&)>& fn,
                                  CatalogInfo* info = nullptr, std::uint64_t limit = kSetListLimit);
    [[nodiscard]] static platform::FileResult appendNative(const std::string& nativeFile, const Record& fields,
                                                           std::uint64_t limit = kSetListLimit);
    [[nodiscard]] static platform::FileResult appendAllNative(const std::string& nativeFile,
                                                              const std::vector<Record>& records,
                                                              std::uint64_t limit = kSetListLimit);

    const platform::PathMap& paths() const { return *paths_; }

private:
    const platform::PathMap* paths_;
};

}  // namespace core
