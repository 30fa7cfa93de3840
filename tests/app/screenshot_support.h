#pragma once
// What the programs that render screenshots for the documentation share: the output
// folder from the command line, the two interface languages and the grab of one
// window to a PNG file.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdio>
#include <utility>

#include "util/string_table.h"

namespace vantorel::test {

/// The languages the screenshots are taken in, with the suffix of their files.
inline constexpr std::array<std::pair<Language, const char*>, 2> kScreenshotLanguages{
    {{Language::English, "en"}, {Language::Chinese, "zh"}}};

/// The output folder named on the command line, created; empty, after a usage line on
/// stderr, when none is named.
inline QString ScreenshotFolder(int argc, char** argv, const char* program) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", program);
        return {};
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    return out;
}

/// Shows `widget`, sizes it to `size` (none given: to its contents), writes its grab
/// to `path` and hides it again; a write that fails is said on stderr.
inline void SaveScreenshot(QWidget& widget, const QString& path, QSize size = {}) {
    widget.show();
    QApplication::processEvents();
    if (size.isValid()) {
        widget.resize(size);
    } else {
        widget.adjustSize();
    }
    QApplication::processEvents();
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    widget.hide();
}

}  // namespace vantorel::test
