// Keys typed while a command's step takes events (the report's wait for the word processor, the contents'
// numbering, a preview) act once the command has ended, in the order typed, menu keys too: the same rule as for
// keys typed while a step takes no events, which wait in the window system's queue until it ends.
#include "platform/screenpaint.h"
#include "platform/workpulse.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace heldkeystest {

namespace {

// Runs `during` from a timer of the step's own inside a wait of a command, as the user's typing comes in there.
void inAWaitOfACommand(const std::function<void()>& during, const std::function<void()>& atTheWaitsEnd)
{
    const screenpaint::CommandRun command;
    const workpulse::StepEvents waiting;
    QEventLoop loop;
    QTimer tick;
    workpulse::markStepsOwn(&tick);
    tick.setSingleShot(true);
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        during();
        loop.quit();
    });
    tick.start();
    loop.exec();
    atTheWaitsEnd();
}

} // namespace

TEST(HeldKeys, KeysTypedInAWaitActAfterTheCommandInTheirOrder)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    int menuKey = 0;
    QAction exitItem(&window);
    exitItem.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window.addAction(&exitItem);
    // The text typed before the menu key is in the field when the menu key acts.
    QString textWhenTheMenuKeyActed;
    QObject::connect(&exitItem, &QAction::triggered, [&] {
        ++menuKey;
        textWhenTheMenuKeyActed = field->text();
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));

    inAWaitOfACommand(
        [&] {
            QTest::keyClicks(field, QStringLiteral("ab"));
            QInputMethodEvent chinese;
            chinese.setCommitString(QStringLiteral("孔"));
            QApplication::sendEvent(field, &chinese);
            QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("c"));
        },
        [&] {
            EXPECT_EQ(field->text(), QString()) << "a key acted in the wait";
            EXPECT_EQ(menuKey, 0) << "a menu key acted in the wait";
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == QStringLiteral("ab孔c"); }))
        << field->text().toStdString();
    EXPECT_EQ(menuKey, 1) << "the menu key typed in the wait did not act after the command";
    EXPECT_EQ(textWhenTheMenuKeyActed, QStringLiteral("ab孔"));
}

// A key that lands on the command's progress window, which has the focus while it shows and takes no key, was meant
// for the window under it: it acts there once the command has ended and the progress window is gone.
TEST(HeldKeys, AKeyOnTheProgressWindowActsInTheWindowUnderItAfterTheCommand)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    {
        QWidget progress(nullptr, Qt::Window);
        screenpaint::setCommandWindow(&progress);
        progress.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
        progress.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &progress; }));
        inAWaitOfACommand([&] { QTest::keyClicks(&progress, QStringLiteral("zk1")); },
                          [&] { EXPECT_EQ(field->text(), QString()); });
    }
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == QStringLiteral("zk1"); })) << field->text().toStdString();
}

} // namespace heldkeystest
