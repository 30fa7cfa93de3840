// The Vantorel program: language first, then the main window.
#include <QApplication>

#include "interface_language.h"
#include "main_window.h"
#include "program_options.h"
#include "qt_user_prompt.h"
#include "settings/startup.h"

int main(int argc, char** argv) {
    if (const auto exitCode = vantorel::AnswerInfoOptions(argc, argv)) {
        return *exitCode;  // --help or --version: no window, no display needed
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));

    // The language is read and applied before any window exists.
    const vantorel::ProgramPaths paths = vantorel::ProgramPaths::AtStart();
    vantorel::ApplyLanguageAtStart(paths);
    vantorel::installInterfaceLanguage(vantorel::InterfaceLanguage());

    vantorel::QtUserPrompt prompt;
    vantorel::MainWindow window(paths.programFolder, prompt);
    prompt.setParentWidget(&window);
    window.show();
    // `vantorel FILE` opens FILE as the Open command does.
    window.openFromArguments(QApplication::arguments());
    return QApplication::exec();
}
