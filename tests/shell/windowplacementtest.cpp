/*
 * Tests how the main window's remembered place and size are checked, written, read and applied.
 * The first test calls windowplacement::fitting against two fixed screens, with no window
 * involved. The others start the program, so that closing a window writes the placement file and
 * the next MainWindow built reads it at construction. A maximized place comes back maximized over
 * its normal rectangle, and a place off every screen falls back to the first-run size. A file with
 * unreadable geometry reads as no place, and a write that fails on a full disk leaves the earlier
 * bytes untouched.
 */
#include "shell/windowplacement.h"
#include "testsupport/fulldisk.h"
#include "testsupport/startedprogram.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace windowplacementtest {

using windowplacement::Placement;

TEST(WindowPlacement, RestoredOnlyOnAScreenItFits)
{
    // Two screens side by side: the first covers x 0 to 1919, the second x 1920 to 3199 and is
    // only 984 high. For example, "across both screens" runs from x 1500 to 2499 and so crosses
    // 1920, "on a screen gone since" starts at 3400, past 3199, and 2000x1100 is larger than
    // either screen.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};
    const struct {
        const char* name;
        std::optional<Placement> remembered;
        bool restored;
    } cases[] = {
        {"nothing remembered", std::nullopt, false},
        {"inside the first screen", Placement{QRect(100, 80, 900, 600), false}, true},
        {"maximized on the first screen", Placement{QRect(0, 0, 1000, 700), true}, true},
        {"inside the second screen", Placement{QRect(2000, 50, 1000, 700), false}, true},
        {"across both screens", Placement{QRect(1500, 50, 1000, 700), false}, false},
        {"on a screen gone since", Placement{QRect(3400, 50, 800, 600), false}, false},
        {"larger than any screen", Placement{QRect(0, 0, 2000, 1100), false}, false},
        {"partly above the screen", Placement{QRect(100, -20, 800, 600), false}, false},
        {"no size", Placement{QRect(100, 100, 0, 0), false}, false},
    };
    for (const auto& c : cases) {
        const std::optional<Placement> restored = windowplacement::fitting(c.remembered, screens);
        EXPECT_EQ(restored.has_value(), c.restored) << c.name;
        if (restored) {
            // A restored place must be the remembered one unchanged, maximized flag included,
            // never one adjusted to fit.
            EXPECT_EQ(*restored, *c.remembered) << c.name;
        }
    }
}

TEST(WindowPlacement, TheWindowComesBackWhereItWasClosed)
{
    StartedProgram program;
    MainWindow& first = program.main();
    // The first run: the layout's size, nothing remembered yet.
    const QSize firstSize = first.size();
    // No file exists before the first close, so a window built now must get the same default size
    // as the first.
    EXPECT_FALSE(QFile::exists(windowplacement::filePath()));
    {
        MainWindow fresh;
        EXPECT_EQ(fresh.size(), firstSize);
    }

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(screen.left() + 30, screen.top() + 40, firstSize.width() - 100, firstSize.height() - 50);
    first.setGeometry(moved);
    // The geometry may reach the window only after the window system acts, so wait up to 5 s
    // before closing, which writes the file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.geometry() == moved; }, 5000));
    ASSERT_TRUE(first.close());
    ASSERT_TRUE(QFile::exists(windowplacement::filePath()));

    // The next run opens it where it was, at the size it had.
    MainWindow second;
    EXPECT_EQ(second.geometry(), moved);
    EXPECT_FALSE(second.windowState() & Qt::WindowMaximized);
}

TEST(WindowPlacement, AMaximizedWindowComesBackMaximizedOverItsNormalPlace)
{
    StartedProgram program;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(screen.left() + 10, screen.top() + 20, 500, 400);
    // Written directly, with no window closed. The window must open maximized and still keep this
    // rectangle as its normalGeometry for when it is restored.
    ASSERT_TRUE(windowplacement::write({normal, true}));

    MainWindow next;
    EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(next.normalGeometry(), normal);
}

TEST(WindowPlacement, APlaceOffEveryScreenGivesTheFirstSize)
{
    StartedProgram program;
    const QSize firstSize = program.main().size();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect offScreen(screen.right() + 200, screen.top(), 400, 300);
    ASSERT_TRUE(windowplacement::write({offScreen, false}));
    // Reading back the same value shows the write kept it, so the default size below comes from
    // the fitting check and not from a lost write.
    ASSERT_EQ(windowplacement::read(), (Placement{offScreen, false}));

    MainWindow next;
    EXPECT_EQ(next.size(), firstSize);
    EXPECT_NE(next.geometry(), offScreen);
}

TEST(WindowPlacement, AFileWithoutAPlaceIsNoPlace)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    EXPECT_EQ(windowplacement::read(), std::nullopt);
    // The file has the right section and key, but the value is not a rectangle, so it must still
    // read as no place.
    ASSERT_TRUE(textfile::write(windowplacement::filePath(), QStringLiteral("[MainWindow]\r\ngeometry=junk\r\n")));
    EXPECT_EQ(windowplacement::read(), std::nullopt);
}

// The place is written as QSettings reads it, and a write onto a full disk keeps the place written before.
TEST(WindowPlacement, APlaceThatCannotBeWrittenKeepsTheOneBefore)
{
    TemporaryRoot root;
    ASSERT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
    const Placement before{QRect(-10, 20, 500, 400), true};
    ASSERT_TRUE(windowplacement::write(before));
    const QByteArray bytes = fileBytes(windowplacement::filePath());
    {
        // The bytes QSettings itself writes.
        const QString theirs = root.file(QStringLiteral("theirs.ini"));
        QSettings file(theirs, QSettings::IniFormat);
        file.setValue(QStringLiteral("MainWindow/geometry"), before.geometry);
        file.setValue(QStringLiteral("MainWindow/maximized"), before.maximized);
        file.sync();
        // The placement file must be byte for byte what QSettings writes in INI format for the
        // same two keys.
        EXPECT_EQ(fileBytes(theirs), bytes);
    }
    bool written = true;
    {
        FullDisk full;
        ASSERT_TRUE(full.active());
        // The write is made only while FullDisk is in scope; it must report failure, and the file
        // and what reads from it must stay as before.
        written = windowplacement::write({QRect(0, 0, 640, 480), false});
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(windowplacement::filePath()), bytes);
    EXPECT_EQ(windowplacement::read(), before);
}

} // namespace windowplacementtest
