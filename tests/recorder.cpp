// A stand-in emulator for the launch tests: it records how it was started and exits.
//
// Output file: the path in the environment variable QUIRN_RECORDER_LOG when that is set
// and not empty, otherwise "quirn-recorder.log" in the working folder it was started in.
// Format, one item per line, LF line ends:
//   cwd <working folder>
//   argc <number of arguments, argv[0] included>
//   arg <argv[0]>
//   arg <argv[1]>
//   ...
// In the values, a backslash is written as "\\", a line feed as "\n", a carriage return
// as "\r" and a tab as "\t", so every argument stays on its line.
//
// The launcher starts programs detached, with no terminal and possibly with closed standard
// streams, so the recorder touches none of them. It writes a temporary sibling file and
// renames it into place: a test polling for the file never sees half of it.
//
// With QUIRN_RECORDER_STAY_MS set, it stays that many milliseconds after the record, as a
// game being played does, so a test can watch the play end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string escaped(const char* s) {
    std::string out;
    for (; *s; ++s) {
        switch (*s) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += *s;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cwd;
    {
        std::string buf(4096, '\0');
        if (getcwd(buf.data(), buf.size())) cwd = buf.c_str();
    }
    const char* env = std::getenv("QUIRN_RECORDER_LOG");
    const std::string target = (env && *env) ? env : "quirn-recorder.log";

    std::string text = "cwd " + escaped(cwd.c_str()) + "\n";
    text += "argc " + std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i) text += "arg " + escaped(argv[i]) + "\n";

    const std::string temp = target + ".tmp" + std::to_string(getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 1;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::remove(temp.c_str());
        return 1;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return 1;
    }
    if (const char* stay = std::getenv("QUIRN_RECORDER_STAY_MS")) ::usleep(static_cast<useconds_t>(std::atoi(stay)) * 1000);
    return 0;
}
