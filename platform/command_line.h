#pragma once

#include "platform/platform_export.h"

#include <string>
#include <vector>

// The arguments after the program name, copied as they are (an empty argument keeps its place).
// Copy them before QApplication is constructed: it removes its own options (-platform, -style, ...)
// from argv.
PLATFORM_EXPORT std::vector<std::string> argumentsAfterProgramName(int argc, const char* const* argv);

#ifdef Q_OS_WIN
// The process command line split by the system's rules, without the program name, each argument in
// UTF-8. An argument that is not valid UTF-16 becomes "" and keeps its place; a failed split gives none.
PLATFORM_EXPORT std::vector<std::string> windowsCommandLineArguments();
PLATFORM_EXPORT std::string utf8FromWide(const wchar_t* text);
#endif
