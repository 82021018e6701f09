// Catalog lists. Input: one byte for the field count, then the list's bytes.
// - Every line is one record: parsing the whole list gives, for each line that is not blank,
//   the record that line gives alone, so a bad line never shifts the records after it.
// - A record written and read back gives the same fields (line breaks inside a field are
//   written as blanks).
// - A list built with ListWriter and read back gives the same records.
#include <string_view>

#include "core/catalog.h"
#include "fuzz_util.h"
#include "platform/fs.h"

namespace {

std::vector<core::Record> parse(std::string_view bytes, std::size_t fields) {
    std::vector<core::Record> out;
    core::parseRecords(bytes, fields, [&](const core::Record& r) { out.push_back(r); });
    return out;
}

std::string describeRecord(const core::Record& r) {
    std::string s;
    for (const auto& f : r) s += "[" + f + "]";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::size_t fields = 1 + data[0] % 5;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<core::Record> all = parse(bytes, fields);
    {
        // The file reader gives what the memory reader gives.
        const std::string file = platform::joinPath(fuzz::scratchDir(), "in.txt");
        fuzz::check(platform::atomicWrite(file, std::string(bytes)).ok(), "writing the input failed");
        auto read = core::Catalog::readNative(file, fields);
        fuzz::check(read && *read == all, "the file and memory readers differ");
    }

    // Line by line, as the reader defines lines (LF, with a CR before it dropped).
    std::size_t at = 0, pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.find_first_not_of(" \t") == std::string_view::npos) continue;  // blank: no record
        fuzz::check(at < all.size(), "fewer records than lines");
        const std::vector<core::Record> one = parse(std::string(text) + "\r\n", fields);
        fuzz::check(one.size() == 1 && one[0] == all[at], "a line's record depends on the lines around it",
                    describeRecord(all[at]));
        ++at;
    }
    fuzz::check(at == all.size(), "more records than lines");

    // Written and read back.
    core::ListWriter writer(platform::joinPath(fuzz::scratchDir(), "out.txt"));
    std::vector<core::Record> expected;
    for (const core::Record& r : all) {
        fuzz::check(r.size() == fields, "a record of the wrong size");
        writer.add(r);
        core::Record clean = r;
        for (auto& f : clean)
            for (auto& c : f)
                if (c == '\r' || c == '\n') c = ' ';
        const std::string line = core::formatRecord(r);
        fuzz::check(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0 &&
                        line.find('\n') == line.size() - 1,
                    "a written record is not one line", line);
        expected.push_back(clean);
    }
    fuzz::check(writer.commit().ok(), "the list writer failed");
    auto back = core::Catalog::readNative(platform::joinPath(fuzz::scratchDir(), "out.txt"), fields);
    fuzz::check(back.has_value(), "the written list cannot be read");
    // A record whose every field is empty or blank is written as a line of empty quotes, so
    // it survives; compare all of them.
    fuzz::check(*back == expected, "records written and read back differ");
    return 0;
}
