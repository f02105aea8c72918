#pragma once
// The main window built straight on the data root the test made (no start-up window), its load finished, shown and
// exposed, with the editor holding the focus as after the user's first click into it.

#include "platform/installroot.h"
#include "platform/richtextedit.h"
#include "testsupport/mainwindowaccess.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<MainWindow> shownMainWindow()
{
    EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    auto main = std::make_unique<MainWindow>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inside(*main).Timer1.isActive(); }, 2000));
    main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    inside(*main).editorView->setFocus();
    return main;
}
