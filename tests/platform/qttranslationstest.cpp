#include "platform/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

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
    QTranslator* translator = qttranslations::install(*QCoreApplication::instance());
    ASSERT_TRUE(translator);
    // The other tests of this program see Qt's texts as they were.
    const std::unique_ptr<QTranslator> removed(translator);

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));

    // Qt's own dialog, not the desktop's, is the one whose texts the catalogue carries.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList buttons = buttonTexts(&dialog);
    EXPECT_EQ(buttons, QStringList({QStringLiteral("打开(&O)"), QStringLiteral("取消")}))
        << buttons.join(u'|').toStdString();
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join(u'|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("File &name:"))) << labels.join(u'|').toStdString();
}
