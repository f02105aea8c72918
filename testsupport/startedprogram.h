#pragma once
// The program as a user meets it: a fresh data root (with an optional settings file), the start-up run as its
// timers would run it, the main window shown — and every question answered by the test's script.

#include "platform/crlf.h"
#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/scripteddialogs.h"
#include "platform/textfile.h"
#include "testsupport/mainwindowaccess.h"
#include "shell/splashwindow.h"
#include "testsupport/testsupport.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct StartedProgram {
    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    std::unique_ptr<SplashWindow> splash;

    // `settingsText`, when given, is written as gcwz.txt before the start; `beforeStart` runs once the root exists.
    explicit StartedProgram(const QString& settingsText = {},
                            const std::function<void(const QString& root)>& beforeStart = {})
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        if (!settingsText.isNull()) {
            EXPECT_TRUE(textfile::write(root.file(QStringLiteral("gcwz.txt")), settingsText));
        }
        if (beforeStart)
            beforeStart(root.path());
        splash = std::make_unique<SplashWindow>();
        splash->Timer2_Timer();
        // The main window's own one-shot timer of its load puts the caret in the overview's first value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(main()).Timer1.isActive(); }, 5000));
        splash->Timer1_Timer();
    }

    MainWindow& main() { return *splash->mainWindow(); }

    // The main window active and the editor holding the focus, as after the user's first click into it.
    void focusEditor()
    {
        main().activateWindow();
        inside(main()).editorView->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return inside(main()).editorView->hasFocus(); }, 5000));
    }

    // Lets the main window's short one-shot timers, which finish the work of a key or a click, fire; the slower
    // ones are left to the test that waits for them.
    void settle()
    {
        MainWindowContext& w = inside(main());
        const QTimer* timers[] = {&w.Timer1, &w.Timer2, &w.Timer4, &w.Timer5, &w.Timer6, &w.Timer7,
                                  &w.Timer8, &w.Timer9, &w.Timer10, &w.Timer11, &w.Timer12};
        const auto busy = [&] {
            for (const QTimer* t : timers)
                if (t->isActive() && t->interval() < 100)
                    return true;
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 5000));
    }
    QAction* item(const char* name) { return main().menuItem(QString::fromLatin1(name)); }

    // Copies the example project and its two workbooks into `folder` and opens it through the file menu, as a user
    // does. False when a file could not be copied.
    bool openExample(const QString& folder)
    {
        const QString examples = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/");
        for (const QString& name : {QStringLiteral("example-project.txt"),
                                   QStringLiteral("example-project—土工试验成果汇总表.xls"),
                                   QStringLiteral("example-project—水质分析成果.xls")}) {
            if (!QFile::copy(examples + name, folder + u'/' + name))
                return false;
            QFile::setPermissions(folder + u'/' + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        dialogs.answerFile(folder + QStringLiteral("/example-project.txt"));
        item("mnufileopen")->trigger();
        settle();
        dialogs.clear();
        return true;
    }

    // A settings file of 38 lines of "1" with the given lines (1-based) replaced.
    static QString settingsWith(std::initializer_list<std::pair<int, const char*>> lines)
    {
        QStringList all(38, QStringLiteral("1"));
        for (const auto& [line, text] : lines)
            all[line - 1] = QString::fromUtf8(text);
        return all.join(crlf) + crlf;
    }
};
