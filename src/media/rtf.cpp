#include "media/rtf.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "media/text.h"

namespace media {

namespace {

struct Look {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;  // 0: the view's own size
    int colour = 0;      // index into the colour table; 0 is "auto"
    bool operator==(const Look&) const = default;
};

enum class Dest { Text, Skip, ColourTable };

struct Group {
    Look look;
    Dest dest = Dest::Text;
    int uc = 1;  // fallback characters that follow a \u escape
};

struct Colour {
    int r = 0, g = 0, b = 0;
    bool set = false;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const std::unordered_set<std::string_view>& skippedDestinations() {
    static const std::unordered_set<std::string_view> names = {
        "fonttbl",   "stylesheet", "info",         "pict",     "header",    "headerl",
        "headerr",   "headerf",    "footer",       "footerl",  "footerr",   "footerf",
        "footnote",  "listtable",  "listoverridetable",        "rsidtbl",   "generator",
        "xmlnstbl",  "themedata",  "colorschememapping",       "latentstyles",
        "datastore", "object",     "fldinst",      "filetbl",  "revtbl",    "pgdsctbl",
        "mmathPr",   "private",    "bkmkstart",    "bkmkend",  "nonshppict", "operator",
        "author",    "title",      "subject",      "keywords", "comment",   "doccomm",
    };
    return names;
}

// Real documents nest groups a few dozen deep; deeper nesting only costs memory. Groups past
// this depth are read as part of the group that holds them.
constexpr std::size_t kMaxDepth = 512;
// The HTML of one document stops growing here: a page of hostile control words can
// otherwise make many times its own size in markup.
constexpr std::size_t kMaxOutput = 32u << 20;

class Converter {
public:
    explicit Converter(std::string_view in) : in_(in) {}

    std::string run() {
        out_ = "<div style=\"white-space: pre-wrap\">";
        stack_.push_back(Group{});
        while (pos_ < in_.size() && out_.size() < kMaxOutput) step();
        closeSpan();
        out_ += "</div>";
        return std::move(out_);
    }

private:
    Group& cur() { return stack_.back(); }

    void step() {
        char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            skipFallback_ = 0;
            if (stack_.size() < kMaxDepth) stack_.push_back(cur());
            else ++flattened_;
            groupStart_ = true;
            return;
        }
        if (c == '}') {
            ++pos_;
            skipFallback_ = 0;
            if (flattened_ > 0) {
                --flattened_;
            } else if (stack_.size() > 1) {
                if (cur().dest == Dest::ColourTable) finishColourTable();
                stack_.pop_back();
            }
            groupStart_ = false;
            return;
        }
        if (c == '\\') {
            ++pos_;
            controlWord();
            return;
        }
        ++pos_;
        groupStart_ = false;
        if (c == '\r' || c == '\n') return;
        if (cur().dest == Dest::ColourTable) {
            if (c == ';') {
                colours_.push_back(pendingColour_);
                pendingColour_ = Colour{};
            }
            return;
        }
        text(cp1252ToUnicode(static_cast<unsigned char>(c)));
    }

    void controlWord() {
        if (pos_ >= in_.size()) return;
        char c = in_[pos_];
        bool atGroupStart = groupStart_;
        groupStart_ = false;
        if (!isLetter(c)) {
            ++pos_;
            switch (c) {
                case '\\':
                case '{':
                case '}':
                    text(static_cast<unsigned char>(c));
                    return;
                case '\'': {
                    int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
                    int lo = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
                    if (hi < 0 || lo < 0) return;
                    pos_ += 2;
                    if (cur().dest == Dest::ColourTable) return;
                    text(cp1252ToUnicode(static_cast<unsigned char>(hi * 16 + lo)));
                    return;
                }
                case '~':
                    text(0x00A0);
                    return;
                case '_':
                    text(0x2011);
                    return;
                case '-':  // optional hyphen: shown only where a line breaks
                    fallbackConsumed();
                    return;
                case '*':
                    if (atGroupStart) cur().dest = Dest::Skip;
                    return;
                case '\r':
                case '\n':  // a backslash before a line end is a paragraph mark
                    paragraph();
                    return;
                default:
                    fallbackConsumed();
                    return;
            }
        }
        size_t start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
        std::string_view word = in_.substr(start, pos_ - start);
        std::optional<long> param;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < in_.size() && isDigit(in_[pos_])) {
            long v = 0;
            while (pos_ < in_.size() && isDigit(in_[pos_])) {
                if (v < 100000000) v = v * 10 + (in_[pos_] - '0');
                ++pos_;
            }
            param = negative ? -v : v;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting blank
        apply(word, param, atGroupStart);
    }

    void apply(std::string_view w, std::optional<long> p, bool atGroupStart) {
        Group& g = cur();
        if (w == "bin") {  // raw binary data of the given length
            long n = p.value_or(0);
            if (n > 0) pos_ = std::min(in_.size(), pos_ + static_cast<size_t>(n));
            return;
        }
        if (g.dest == Dest::Skip) return;
        if (g.dest == Dest::ColourTable) {
            if (w == "red") pendingColour_.r = static_cast<int>(p.value_or(0)), pendingColour_.set = true;
            else if (w == "green") pendingColour_.g = static_cast<int>(p.value_or(0)), pendingColour_.set = true;
            else if (w == "blue") pendingColour_.b = static_cast<int>(p.value_or(0)), pendingColour_.set = true;
            return;
        }
        if (w == "colortbl") {
            g.dest = Dest::ColourTable;
            colours_.clear();
            pendingColour_ = Colour{};
            return;
        }
        if (skippedDestinations().count(w)) {
            // A destination only counts at the start of its group; elsewhere these words are
            // rare and meaningless to us, so skipping the rest of the group is still right.
            (void)atGroupStart;
            g.dest = Dest::Skip;
            return;
        }
        if (skipFallback_ > 0 && w != "u") {
            fallbackConsumed();
            return;
        }
        auto on = [&](bool def) { return p ? *p != 0 : def; };
        if (w == "par" || w == "line" || w == "sect" || w == "page") paragraph();
        else if (w == "tab") text('\t');
        else if (w == "b") g.look.bold = on(true);
        else if (w == "i") g.look.italic = on(true);
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth")
            g.look.underline = on(true);
        else if (w == "ulnone") g.look.underline = false;
        else if (w == "fs") g.look.halfPoints = p && *p > 0 ? static_cast<int>(*p) : 0;
        else if (w == "cf") g.look.colour = p && *p > 0 ? static_cast<int>(*p) : 0;
        else if (w == "plain") g.look = Look{};
        else if (w == "uc") g.uc = p && *p >= 0 ? static_cast<int>(*p) : 1;
        else if (w == "u") unicode(p.value_or(0));
        else if (w == "emdash") text(0x2014);
        else if (w == "endash") text(0x2013);
        else if (w == "lquote") text(0x2018);
        else if (w == "rquote") text(0x2019);
        else if (w == "ldblquote") text(0x201C);
        else if (w == "rdblquote") text(0x201D);
        else if (w == "bullet") text(0x2022);
        else if (w == "emspace") text(0x2003);
        else if (w == "enspace") text(0x2002);
    }

    void unicode(long v) {
        if (v < 0) v += 65536;
        char32_t cp = static_cast<char32_t>(v);
        skipFallback_ = 0;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            highSurrogate_ = cp;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            if (highSurrogate_) emit(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00));
            highSurrogate_ = 0;
        } else {
            emit(cp);
        }
        skipFallback_ = cur().uc;
    }

    // One character of the fallback that follows \u is dropped.
    bool fallbackConsumed() {
        if (skipFallback_ > 0) {
            --skipFallback_;
            return true;
        }
        return false;
    }

    void text(char32_t cp) {
        if (cur().dest != Dest::Text) return;
        if (fallbackConsumed()) return;
        highSurrogate_ = 0;
        emit(cp);
    }

    void paragraph() {
        if (cur().dest != Dest::Text) return;
        skipFallback_ = 0;
        closeSpan();
        out_ += "<br>\n";
    }

    void emit(char32_t cp) {
        if (cur().dest != Dest::Text) return;
        const Look& look = cur().look;
        if (!openLook_ || !(*openLook_ == look)) {
            closeSpan();
            std::string style = styleOf(look);
            if (!style.empty()) {
                out_ += "<span style=\"" + style + "\">";
                openLook_ = look;
            }
        }
        switch (cp) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            case '"': out_ += "&quot;"; break;
            default: appendUtf8(out_, cp);
        }
    }

    void closeSpan() {
        if (openLook_) out_ += "</span>";
        openLook_.reset();
    }

    std::string styleOf(const Look& l) const {
        std::string s;
        auto add = [&](const std::string& part) {
            if (!s.empty()) s += "; ";
            s += part;
        };
        if (l.bold) add("font-weight:bold");
        if (l.italic) add("font-style:italic");
        if (l.underline) add("text-decoration:underline");
        if (l.halfPoints > 0) {
            std::string pt = std::to_string(l.halfPoints / 2);
            if (l.halfPoints % 2) pt += ".5";
            add("font-size:" + pt + "pt");
        }
        if (l.colour > 0 && static_cast<size_t>(l.colour) < colours_.size() && colours_[l.colour].set) {
            const Colour& c = colours_[l.colour];
            char buf[8];
            std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r & 0xFF, c.g & 0xFF, c.b & 0xFF);
            add(std::string("color:") + buf);
        }
        return s;
    }

    void finishColourTable() {
        if (pendingColour_.set) colours_.push_back(pendingColour_);
        pendingColour_ = Colour{};
    }

    std::string_view in_;
    size_t pos_ = 0;
    std::string out_;
    std::vector<Group> stack_;
    std::size_t flattened_ = 0;  // groups opened past kMaxDepth and not yet closed
    std::vector<Colour> colours_;
    Colour pendingColour_;
    std::optional<Look> openLook_;
    int skipFallback_ = 0;
    char32_t highSurrogate_ = 0;
    bool groupStart_ = false;
};

}  // namespace

bool looksLikeRtf(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes.substr(0, 5) == "{\\rtf";
}

std::string rtfToHtml(std::string_view rtf) { return Converter(rtf).run(); }

}  // namespace media
