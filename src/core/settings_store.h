#pragma once
// Profile (INI) files, one key at a time, with the semantics the delivered files and every
// caller rely on: a read names a size and keeps at most size - 1 characters before the
// blanks around the value are stripped; section and key names match without regard to
// letter case; a write changes one line in place and keeps every other byte.
//
// The launcher's own settings are read and written through their declarations in
// core/settings.h. The plain (section, key, file) operations remain for files whose sections
// and keys are data rather than declarations: an emulator's own option file and the per-game
// copies the options editor writes.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace core {

struct ReadResult {
    std::string text;
    int count = 0;  // characters kept after the cut, before the strip
};

// The outcome of one settings write: the file it went to (stored form, as the save notice
// names it) and whether the value was saved, and if not why. A result that is dropped is a
// failure nobody is told about, so the compiler refuses to let it go unlooked at.
struct [[nodiscard]] Saved {
    std::string file;
    platform::FileResult result;
    bool list = false;  // a list rather than a settings file, for the words of the notice
    bool ok() const { return result.ok(); }
};

class SettingsStore {
public:
    // Files are stored paths (relative ones resolve against the install folder).
    explicit SettingsStore(const platform::PathMap& paths) : paths_(&paths) {}

    // Declared settings. A Table's key is the name given (an emulator name, a rom set name).
    std::string read(const KeyReader& reader) const;
    std::string read(const TableReader& reader, const std::string& name) const;
    ReadResult readCounted(const TableReader& reader, const std::string& name) const;
    bool read(const Flag& flag) const;
    std::vector<std::pair<std::string, std::string>> readSection(const Table& table) const;
    [[nodiscard]] Saved write(const Key& key, const std::string& value) const;
    [[nodiscard]] Saved write(const Table& table, const std::string& name, const std::string& value) const;
    [[nodiscard]] Saved write(const Flag& flag, bool on) const;

    // Plain profile operations on any file (stored path).
    ReadResult readCounted(const std::string& section, const std::string& key,
                           const std::string& def, int size, const std::string& file) const;
    std::string read(const std::string& section, const std::string& key, const std::string& def,
                     int size, const std::string& file) const {
        return readCounted(section, key, def, size, file).text;
    }
    // Nothing happens when the file cannot be created or written, when it is read-only, or
    // when a name or the value holds a line break or NUL (it would add lines to the file).
    // The result says whether the value was saved, and if not why, in plain words.
    [[nodiscard]] platform::FileResult write(const std::string& section, const std::string& key,
                                             const std::string& value, const std::string& file) const;

    // Every key line of the first matching section, in file order (values stripped).
    std::vector<std::pair<std::string, std::string>> readSection(const std::string& section,
                                                                 const std::string& file) const;

    const platform::PathMap& paths() const { return *paths_; }

    // The same operations on native paths.
    static ReadResult readNative(const std::string& section, const std::string& key,
                                 const std::string& def, int size, const std::string& nativeFile);
    [[nodiscard]] static platform::FileResult writeNative(const std::string& section,
                                                          const std::string& key,
                                                          const std::string& value,
                                                          const std::string& nativeFile);
    static std::vector<std::pair<std::string, std::string>> readSectionNative(
        const std::string& section, const std::string& nativeFile);

    // The same on a file's bytes held in memory: what a read gives, and the bytes a write
    // leaves (nothing when the names or the value cannot be stored).
    static ReadResult readFrom(std::string_view bytes, const std::string& section, const std::string& key,
                               const std::string& def, int size);
    static std::optional<std::string> writeInto(std::string_view bytes, const std::string& section,
                                                const std::string& key, const std::string& value);
    static std::vector<std::pair<std::string, std::string>> readSectionFrom(std::string_view bytes,
                                                                            const std::string& section);

private:
    const platform::PathMap* paths_;
};

// "The setting could not be saved in \"cfg\quirn.ini\": the file is read-only." for a save
// of `storedFile` that failed (the same words serve lists: "The list could not be saved...").
std::string saveFailureMessage(const std::string& storedFile, const platform::FileResult& why,
                               bool list = false);

// What the user is told about failed saves during one session: each file's failure once,
// in plain words, not at every later save that fails the same way. Kept by the window's
// state; a save that works again clears the file, so a new failure is told again.
class SaveNotices {
public:
    // The message to show now, or "" when this failure of this file was told already.
    std::string note(const std::string& storedFile, const platform::FileResult& result,
                     bool list = false);
    std::string note(const Saved& saved) { return note(saved.file, saved.result, saved.list); }

private:
    std::vector<std::pair<std::string, platform::FileError>> told_;
};

// The drive table (settings::kDrives) of the main settings file under `installDir`
// (key = letter, value = native folder). Without the section: C = "/".
platform::DriveTable loadDriveTable(const std::string& installDir);

}  // namespace core
