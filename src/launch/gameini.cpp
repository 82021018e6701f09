#include "launch/gameini.h"

namespace launch {

namespace {

std::string escapeForFileName(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // '%' itself too: else "A/B" and a game really named "A%2FB" would share one file.
        if (c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string gameIniBaseName(const std::string& emulator, const std::string& game) {
    return escapeForFileName(emulator + game);
}

std::string gameIniFile(const std::string& emulator, const std::string& game) {
    // The name always ends in ".ini", so it can never be "." or "..".
    return "cfg\\gameini\\" + gameIniBaseName(emulator, game) + ".ini";
}

std::string gameIniBackup(const std::string& emulator) {
    return "cfg\\gameini\\" + escapeForFileName(emulator) + ".bak";
}

std::string gameIniSwapMark(const std::string& emulator) {
    return gameIniBackup(emulator) + kSwapMarkSuffix;
}

}  // namespace launch
