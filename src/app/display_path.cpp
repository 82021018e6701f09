/*
 * Turns a stored path into its native form for display, sending only drive-letter text or text
 * holding a backslash through the path map.
 */
#include "app/display_path.h"

namespace app {

namespace {

bool driveLetterPath(const std::string& v) {
    // Empty text reads as byte 0, which is no letter, so it never counts as a drive path.
    const unsigned char c = v.empty() ? 0 : static_cast<unsigned char>(v[0]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return letter && v.size() >= 2 && v[1] == ':';
}

}  // namespace

std::string displayPath(const platform::PathMap& paths, const std::string& value) {
    if (!driveLetterPath(value) && value.find('\\') == std::string::npos) return value;
    const std::string native = paths.native(value);
    return native.empty() ? value : native;
}

}  // namespace app
