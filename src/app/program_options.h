#pragma once
// The options that end the program before any window exists: --help and --version.

#include <cstdio>
#include <optional>

namespace vantorel {

/// Looks for "--help"/"-h" and "--version"/"-V" among the arguments (up to a "--");
/// the first one found is answered on `out` and its exit status (0) returned. Every
/// other argument (Qt's own options, the files to open) is left to the caller, and
/// nothing is returned when the program should go on. Call before QApplication
/// exists: it needs no display.
std::optional<int> AnswerInfoOptions(int argc, const char* const* argv, std::FILE* out = stdout);

}  // namespace vantorel
