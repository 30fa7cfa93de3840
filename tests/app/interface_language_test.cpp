// Guards the language applied at start: Qt's locale and its own dialog texts follow the chosen interface
// language.
#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "interface_language.h"

namespace vantorel {

class InterfaceLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void chineseTranslatesQtsOwnButtons() {
        // Skipped rather than failed when Qt's Chinese catalogue is absent, because the button
        // text comes from that catalogue.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm")) {
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        }
        installInterfaceLanguage(Language::Chinese);
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        // '&' is removed because a mnemonic marker may stand before the text; only the first
        // character is compared.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&').left(1), QStringLiteral("是"));
    }

    void englishLocale() {
        // Switching back makes the default locale English again.
        installInterfaceLanguage(Language::English);
        QCOMPARE(QLocale().language(), QLocale::English);
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::InterfaceLanguageTest)
#include "interface_language_test.moc"
