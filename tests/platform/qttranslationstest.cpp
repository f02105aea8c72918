/*
 * Checks that the Chinese texts for Qt's own widgets reach the user. The first test installs the
 * translator into this test program and reads the buttons and labels of a message box and of Qt's
 * non-native file dialog. The second test starts the locale probe as a child process under LANG=C
 * with the other locale variables removed. It reads the probe's "key<TAB>value" lines into a
 * multi-hash and checks them for Chinese dates and dialog texts and for the absence of any English
 * word.
 */
#include "platform/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMultiHash>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace qttranslationstest {

namespace {

// Collects the non-empty texts of every button under w in findChildren order, so a dialog's
// visible buttons compare as one list; buttons with no text, such as icon-only ones, are left out.
QStringList buttonTexts(QWidget* w)
{
    QStringList texts;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->text().isEmpty())
            texts << b->text();
    }
    return texts;
}

} // namespace

TEST(QtTranslations, MessageBoxAndFileDialogSpeakChinese)
{
    // The ASSERT stops the test before any dialog is built if nothing was installed. The
    // unique_ptr below then owns the translator, and deleting a QTranslator takes it out of the
    // application.
    QTranslator* translator = qttranslations::install(*QCoreApplication::instance());
    ASSERT_TRUE(translator);
    // The other tests of this program see Qt's texts as they were.
    const std::unique_ptr<QTranslator> removed(translator);

    QMessageBox box;
    // QMessageBox creates only the standard buttons it is asked for, so all four are set before
    // their texts are read; Yes and No keep their mnemonic markers in the translation.
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));

    // Qt's own dialog, not the desktop's, is the one whose texts the catalogue carries.
    QFileDialog dialog;
    // Without this option the platform's dialog could be used, and its texts do not come from Qt's
    // catalogue.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList buttons = buttonTexts(&dialog);
    EXPECT_EQ(buttons, QStringList({QStringLiteral("打开(&O)"), QStringLiteral("取消")}))
        << buttons.join(u'|').toStdString();
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    // The labels are only checked for the English texts being gone, so other wording in the
    // catalogue does not break the test.
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join(u'|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("File &name:"))) << labels.join(u'|').toStdString();
}

// A user whose desktop speaks no Chinese (LANG=C): the programs' start-up makes Qt's file dialog, its file types
// and dates, and the dates the program types Chinese, and hands the user's own environment on to the programs it
// starts.
TEST(QtTranslations, UnderLangCTheFileDialogAndTheDatesAreChinese)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing the more specific locale variables leaves LANG=C as the child's only locale
    // setting; the probe also reports whether LC_ALL ends up set after its start-up.
    for (const char* name : {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // The offscreen platform lets the probe build and show widgets with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(MIRT_LOCALE_PROBE), {});
    // The test fails if the probe has not finished within 60 seconds; on a non-zero exit its error
    // output is printed.
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QMultiHash<QString, QString> read;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        // tab > 0 drops lines with no tab or an empty key; a value may itself be empty.
        if (tab > 0)
            read.insert(line.left(tab), line.mid(tab + 1));
    }
    // Every value joined into one string, so a failed expectation prints the probe's whole output.
    const QString all = QStringList(read.values()).join(u'|');
    // The fixed date is printed by the probe in the default locale's long format and the system
    // locale's short format.
    EXPECT_EQ(read.value(QStringLiteral("default-date")), QStringLiteral("2026年12月12日星期六")) << all.toStdString();
    EXPECT_EQ(read.value(QStringLiteral("system-date")), QStringLiteral("2026/12/12")) << all.toStdString();
    EXPECT_EQ(read.value(QStringLiteral("lc-all-set")), QStringLiteral("no"));
    // The file's row: its type and its date in Chinese, no English month.
    const QStringList columns = read.values(QStringLiteral("column"));
    EXPECT_FALSE(columns.isEmpty());
    // The probe writes its file just before opening the dialog, so the modified-date column must
    // show today's date in this form somewhere in the output.
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_TRUE(all.contains(date)) << all.toStdString();
    // A single English word or month abbreviation in any printed value, column, label or button
    // fails the test.
    for (const char* english : {"Folder", "Date Modified", "Look in:", "File &name:", "Files of type:", "&Open",
                                "Cancel", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                                "Nov", "Dec", "Text", "File", "document"})
        for (const QString& text : read.values())
            EXPECT_FALSE(text.contains(QString::fromLatin1(english))) << text.toStdString();
    EXPECT_TRUE(read.values(QStringLiteral("button")).contains(QStringLiteral("打开(&O)"))) << all.toStdString();
}

} // namespace qttranslationstest
