// Catalog lists, in memory. Input: one byte for the field count, one for the size of the
// pieces the list arrives in, then the list's bytes.
// - Every line is one record: parsing the whole list gives, for each line that is not blank,
//   the record that line gives alone, so a bad line never shifts the records after it.
// - The list read in pieces (as a file is read) gives the records of the whole list.
// - A record written and read back gives the same fields (line breaks inside a field are
//   written as blanks), and each written record is one line.
#include <string_view>

#include "core/catalog.h"
#include "fuzz_util.h"

namespace {

fuzz::Records parse(std::string_view bytes, std::size_t fields, bool* complete = nullptr) {
    fuzz::Records out(fields);
    core::CatalogInfo info;
    core::parseRecordViews(bytes, fields, [&](const core::RecordView& r) { out.add(r); }, &info);
    if (complete) *complete = info.complete;
    return out;
}

void checkPieces(std::string_view bytes, std::size_t fields, std::size_t piece, const fuzz::Records& all,
                 bool complete) {
    std::size_t at = 0;
    core::RecordStream stream(fields, [&](const core::RecordView& v) {
        fuzz::check(at < all.size() && all.same(at, v), "the list read in pieces gives other records");
        ++at;
    });
    for (std::size_t p = 0; p < bytes.size(); p += piece) stream.feed(bytes.substr(p, piece));
    stream.finish();
    fuzz::check(at == all.size(), "the list read in pieces gives fewer records");
    fuzz::check(stream.complete() == complete, "the list read in pieces is complete otherwise");
}

void checkLines(std::string_view bytes, std::size_t fields, const fuzz::Records& all) {
    // Line by line, as the reader defines lines (LF, with a CR before it dropped).
    std::size_t at = 0, pos = 0;
    std::string alone;  // the line with a line end of its own, as a list of one line
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.find_first_not_of(" \t") == std::string_view::npos) continue;  // blank: no record
        fuzz::check(at < all.size(), "fewer records than lines");
        std::size_t records = 0;
        alone.assign(text);
        alone += "\r\n";
        core::parseRecordViews(alone, fields, [&](const core::RecordView& v) {
            fuzz::check(all.same(at, v), "a line's record depends on the lines around it", all.describe(at));
            ++records;
        });
        fuzz::check(records == 1, "a line alone gives no record or several");
        ++at;
    }
    fuzz::check(at == all.size(), "more records than lines");
}

void checkWritten(std::size_t fields, const fuzz::Records& all) {
    std::string written;
    core::Record r(fields);
    fuzz::Records expected(fields);
    for (std::size_t k = 0; k < all.size(); ++k) {
        for (std::size_t i = 0; i < fields; ++i) r[i].assign(all.field(k, i));
        const std::string line = core::formatRecord(r);
        fuzz::check(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0 &&
                        line.find('\n') == line.size() - 1,
                    "a written record is not one line", line);
        written += line;
        for (auto& f : r)
            for (auto& c : f)
                if (c == '\r' || c == '\n') c = ' ';
        expected.add(r);
    }
    // A record whose every field is empty or blank is written as a line of empty quotes, so
    // it survives; compare all of them.
    fuzz::check(parse(written, fields) == expected, "records written and read back differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::size_t fields = 1 + data[0] % 5;
    const std::size_t piece = 1 + data[1] % 97;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    bool complete = true;
    const fuzz::Records all = parse(bytes, fields, &complete);
    checkPieces(bytes, fields, piece, all, complete);
    checkLines(bytes, fields, all);
    checkWritten(fields, all);
    return 0;
}
