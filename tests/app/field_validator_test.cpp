// Guards the check of a dialog's fields at OK: the first bad shown field gets the focus and its message with
// the bounds, hidden fields are skipped, and a failed check keeps no value.
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <array>

#include "dialogs/field_validator.h"
#include "recording_prompt.h"
#include "util/string_table.h"

namespace vantorel {

namespace {

// Bound in this order to the three edits of Form: width is an integer from 0 to 5000, radius a
// decimal from 0 to 3, and copies an integer from 1 to 100.
constexpr std::array<FieldRange, 3> kRanges{{
    {"width", FieldKind::Integer, 0, 5000},
    {"radius", FieldKind::Decimal, 0, 3.0},
    {"copies", FieldKind::Integer, 1, 100},
}};

/// A dialog with three line edits bound in order, shown so that focus can move.
struct Form {
    // Binding in index order sets the order of the checks, and that order decides which bad field
    // is reported first. The edits are children of the dialog, which owns them.
    explicit Form(IUserPrompt& prompt) : validator(prompt) {
        auto* layout = new QVBoxLayout(&dialog);
        for (QLineEdit*& edit : edits) {
            edit = new QLineEdit(&dialog);
            layout->addWidget(edit);
        }
        for (std::size_t i = 0; i < edits.size(); ++i) {
            validator.bind(edits[i], kRanges[i]);
        }
    }
    void fill(const QString& a, const QString& b, const QString& c) {
        edits[0]->setText(a);
        edits[1]->setText(b);
        edits[2]->setText(c);
    }

    QDialog dialog;
    std::array<QLineEdit*, 3> edits{};
    FieldValidator validator;
};

}  // namespace

class FieldValidatorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetInterfaceLanguage(Language::English); }
    void cleanupTestCase() { SetInterfaceLanguage(Language::Chinese); }

    void firstBadFieldIsReported_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("failIndex");  // -1 = all pass
        QTest::addColumn<QString>("message");

        // A decimal comma is read as a point: "2,5" becomes 2.5.
        QTest::newRow("all good, decimal comma") << "1200"
                                                 << "2,5"
                                                 << "3" << -1 << "";
        QTest::newRow("radius above 3.0") << "1200"
                                          << "3.5"
                                          << "3" << 1 << "Please enter a number between 0 and 3.";
        QTest::newRow("copies 0 below 1") << "1200"
                                          << "1"
                                          << "0" << 2 << "Please enter an integer between 1 and 100.";
        // Radius 9 and copies 1000 are also out of range, yet only the first bad field, width, is
        // reported.
        QTest::newRow("width not a number wins over later faults")
            << "wide"
            << "9"
            << "1000" << 0 << "Please enter an integer.";
        // An empty field gets the not-a-number message, not the range one.
        QTest::newRow("radius empty") << "10"
                                      << ""
                                      << "5" << 1 << "Please enter a number.";
    }

    void firstBadFieldIsReported() {
        QFETCH(QString, width);
        QFETCH(QString, radius);
        QFETCH(QString, copies);
        QFETCH(int, failIndex);
        QFETCH(QString, message);

        test::RecordingPrompt prompt;
        Form form(prompt);
        // Shown, exposed and activated, so that the focus can actually move to the bad field.
        form.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.dialog));
        form.dialog.activateWindow();
        form.fill(width, radius, copies);

        const bool ok = form.validator.validate();
        QCOMPARE(ok, failIndex < 0);
        if (ok) {
            QVERIFY(prompt.texts.empty());
            QCOMPARE(form.validator.intValue(form.edits[0]), std::optional<int>(1200));
            QCOMPARE(form.validator.value(form.edits[1]), std::optional<double>(2.5));
            QCOMPARE(form.validator.failedField(), nullptr);
            return;
        }
        // One message per failed check, even when more than one field is bad.
        QCOMPARE(prompt.texts.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(prompt.texts.front()), message);
        QWidget* bad = form.edits[static_cast<std::size_t>(failIndex)];
        QCOMPARE(form.validator.failedField(), bad);
        // Focus arrives through the window system, so it is polled; the bad field's whole text is
        // also selected.
        QTRY_COMPARE(QApplication::focusWidget(), bad);
        QCOMPARE(form.edits[static_cast<std::size_t>(failIndex)]->selectedText(),
                 form.edits[static_cast<std::size_t>(failIndex)]->text());
        // After a failure, not even the fields that passed before the bad one keep a value.
        for (QLineEdit* edit : form.edits) {
            QVERIFY2(!form.validator.value(edit).has_value(), "a failed check keeps no value");
        }
    }

    // Values from an earlier successful check are dropped as soon as a later check fails.
    void failureAfterSuccessDropsTheOldValues() {
        test::RecordingPrompt prompt;
        Form form(prompt);
        form.fill("10", "1", "5");
        QVERIFY(form.validator.validate());
        form.fill("10", "1", "500");
        QVERIFY(!form.validator.validate());
        QVERIFY(!form.validator.value(form.edits[0]).has_value());
    }

    // A hidden field is not checked, so its bad text raises no message, and it gets no value
    // either.
    void hiddenFieldIsSkippedAndKeepsNoValue() {
        test::RecordingPrompt prompt;
        Form form(prompt);
        form.fill("10", "bad", "5");
        form.edits[1]->hide();
        QVERIFY(form.validator.validate());
        QVERIFY(prompt.texts.empty());
        QVERIFY(!form.validator.value(form.edits[1]).has_value());
        QCOMPARE(form.validator.intValue(form.edits[2]), std::optional<int>(5));
    }

    // The spin box's own range of -100 to 100 allows 4. It is the bound range 0 to 3 that refuses
    // it, and the " mm" suffix does not stop the number from being read.
    void spinBoxTextIsChecked() {
        test::RecordingPrompt prompt;
        QDialog dialog;
        auto* spin = new QDoubleSpinBox(&dialog);
        spin->setRange(-100, 100);
        spin->setSuffix(QStringLiteral(" mm"));
        spin->setValue(4.0);
        FieldValidator validator(prompt);
        validator.bind(spin, kRanges[1]);
        QVERIFY(!validator.validate());
        QCOMPARE(validator.failedMessageId(), kMsgNumberRange);
        spin->setValue(2.0);
        QVERIFY(validator.validate());
        QCOMPARE(validator.value(spin), std::optional<double>(2.0));
    }

    // A width of 6000 gives the Chinese integer-range message, which names the bounds 0 and 5000.
    void messageInChinese() {
        SetInterfaceLanguage(Language::Chinese);
        test::RecordingPrompt prompt;
        Form form(prompt);
        form.fill("6000", "1", "1");
        QVERIFY(!form.validator.validate());
        QCOMPARE(QString::fromStdString(prompt.texts.front()),
                 QStringLiteral("请输入一个 0 至 5000 之间的整数。"));
        SetInterfaceLanguage(Language::English);
    }

    // setNumber writes no trailing decimals: 1600.0 is shown as "1600" and -2.5 as "-2.5".
    void numbersAreWrittenAsTyped() {
        QLineEdit edit;
        FieldValidator::setNumber(&edit, 1600.0);
        QCOMPARE(edit.text(), QStringLiteral("1600"));
        FieldValidator::setNumber(&edit, -2.5);
        QCOMPARE(edit.text(), QStringLiteral("-2.5"));
    }
};

}  // namespace vantorel

QTEST_MAIN(vantorel::FieldValidatorTest)
#include "field_validator_test.moc"
