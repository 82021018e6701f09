#pragma once
// Names that become parts of file names, and pieces that become parts of a command line.
#include <string>

namespace launch {

// A rom set or parent name is used as one file or folder name inside a rom folder
// (R/G.zip, R/G/). It may not be able to leave that folder: no '/', no '\\', no "..", no
// NUL or other control character, and not "." on its own. It is also an argument of the
// emulator's command line, so it may not start with '-' (it would be read as an option).
// The empty name is allowed: it stays inside the folder (it is what a launch before any
// game selection looks for).
bool isSafeSetName(const std::string& name);

// One argument of a command line that platform::tokenizeCommandLine gives back unchanged:
// the text itself when it holds no blank, tab or double quote; otherwise wrapped in double
// quotes, with the backslashes before a quote doubled and the quote escaped. File and
// folder names (a rom file "Super Game (USA).nes", a rom folder "/home/u/my roms/") must
// reach the emulator as one argument.
std::string quoteArgument(const std::string& text);

// The program part of a command line, which the tokeniser reads without escapes: wrapped
// in double quotes when it holds a blank or a tab (and no double quote, which the program
// part cannot carry at all).
std::string quoteProgram(const std::string& text);

}  // namespace launch
