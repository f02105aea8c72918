// Opening a project: the checks that come first, the part list, the index, the overview in the editor.

#include "project/opening.h"
#include "platform/crlf.h"
#include "project/sectioncache.h"
#include "tests/project/projectworkspace.h"

#include <QFile>
#include <QFileInfo>

namespace openingtest {

using namespace project;

namespace {
QString exampleText(const QString& name)
{
    // An unreadable example gives an empty string rather than an error, so a test that uses it
    // fails on its own checks.
    return textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples/") + name).value_or(QString());
}

// Replaces only lines that equal a key as a whole, so {"**ZK5", "**ZK55"} renames a record's
// header while a bare "ZK5" line stays. The lines are joined again with CR LF and end with one.
QString withLines(const QString& text, const QHash<QString, QString>& replacements)
{
    QStringList lines = textLines(text);
    for (QString& line : lines)
        line = replacements.value(line, line);
    return lines.join(crlf) + crlf;
}

// The third line of the editor's text.
int thirdLineStart(const QString& text)
{
    // Finds the first line end, searches from just past it for the second, and steps over that one
    // too. For "a\r\nb\r\nc" the first line end is at 1 and the second at 4, so the result is 6,
    // where c begins.
    return text.indexOf(crlf, text.indexOf(crlf) + 2) + 2;
}

} // namespace

TEST(OpenProject, ShowsTheOverviewAndListsTheBoreholes)
{
    ProjectWorkspace w;
    const QString path = w.example(QStringLiteral("example-project.txt"));
    // The change flag and a borehole field are set beforehand, so the checks below show that the
    // opening clears the flag and moves to the overview.
    w.state.richtextbox1change = true;
    w.core.showfield(QStringLiteral("分层孔深"));
    ASSERT_TRUE(openproject(w.ws, path));
    EXPECT_TRUE(w.dialogs.messages().isEmpty()) << w.dialogs.messages().join(u'\n').toStdString();

    EXPECT_EQ(w.state.caption, QStringLiteral("MIRT Ramblet—") + path);
    EXPECT_EQ(w.projectPath, path);
    const QStringList boreholes = {"ZK1", "ZK2", "ZK3", "ZK4", "ZK5", "ZK6", "ZK7", "ZK8", "ZK9", "ZK10"};
    // The three fixed parts come first, then the boreholes in the order the file lists them.
    EXPECT_EQ(w.partTexts(), QStringList({"工程概况", "工程地质剖面", "输入新孔"}) + boreholes);
    // No part holds a committed text yet, so every item's data is 0.
    for (int i = 0; i < w.parts.count(); ++i)
        EXPECT_EQ(w.parts.itemData(i), 0);
    EXPECT_EQ(w.surface.selected, 0);
    EXPECT_EQ(w.parts.boreholeNumbers(), boreholes);
    EXPECT_FALSE(w.surface.boreholePickerShown);
    EXPECT_EQ(w.core.currentField(), QStringLiteral("工程概况"));
    EXPECT_EQ(w.surface.field, QStringLiteral("工程概况"));

    EXPECT_EQ(w.state.saveprompt, 100);
    EXPECT_EQ(w.parts.blockslotcount(), 0);
    EXPECT_EQ(w.state.savertfname, QStringLiteral("工程概况"));
    EXPECT_EQ(w.state.combo1listindex, 0);
    EXPECT_FALSE(w.state.richtextbox1change);
    EXPECT_TRUE(w.parts.projectkind().isEmpty());
    EXPECT_EQ(w.state.xcollection.size(), 10);
    // The index is looked up with a lower-case number while the file has ZK1, so lookups ignore
    // letter case.
    EXPECT_EQ(w.state.bcollection.text(QStringLiteral("zk1")), QStringLiteral("200"));
    EXPECT_EQ(w.state.scollection.text(QStringLiteral("ZK1")), QStringLiteral("28.50"));
    EXPECT_EQ(w.state.gcmc, ProjectDocument::read(path)->projectName());

    // The overview: the project name at character 11, the caret at the start of the third line.
    const ProjectDocument doc = *ProjectDocument::read(path);
    const QString text = w.RichTextBox1.text();
    EXPECT_EQ(text.mid(11, doc.overviewValues().first().size()), doc.overviewValues().first());
    EXPECT_EQ(w.RichTextBox1.selStart(), thirdLineStart(text));
    for (const QString& value : doc.overviewValues())
        EXPECT_TRUE(text.contains(value)) << value.toStdString();
    // Opening also leaves the overview's cache file in place.
    EXPECT_TRUE(QFileInfo::exists(SectionCache::filePath(u"工程概况")));
}

TEST(OpenProject, ContinuousPenetrationProjectTakesItsTemplate)
{
    ProjectWorkspace w;
    const QString path = w.example(QStringLiteral("example-dpt-project.txt"));
    ASSERT_TRUE(openproject(w.ws, path));
    EXPECT_EQ(w.parts.projectkind(), QStringLiteral("动探工程"));
    const QString name = ProjectDocument::read(path)->overviewValues().first();
    // The kind marker between the +++ signs on the first overview line must not show up in the
    // overview's name.
    EXPECT_FALSE(name.startsWith(QStringLiteral("+++")));
    EXPECT_EQ(w.RichTextBox1.text().mid(11, name.size()), name);
}

TEST(OpenProject, BadFileKeepsTheCurrentProject)
{
    const QString example = exampleText(QStringLiteral("example-project.txt"));
    // Cutting 200 characters before the end marker leaves a file without one.
    const qsizetype end = example.indexOf(QStringLiteral("**end"));
    // Each text breaks one rule of the file. The ZK2 line becomes zk1, so zk1 collides with ZK1
    // ignoring case. The record header **ZK5 becomes **ZK55, so ZK5 has no record. **zzt loses its
    // stars, so the log-sheet group is gone.
    const struct Case {
        const char* what;
        QString text; // null: the file does not exist
        const char* reason;
    } cases[] = {
        {"a file that is not there", QString(), "无法读取"},
        {"not a project", QStringLiteral("随便写的一些文字\r\n"), "缺少工程概况"},
        {"cut off before its end", example.left(end - 200), "缺少结束标记"},
        {"a borehole listed twice ignoring case", withLines(example, {{"ZK2", "zk1"}}), "钻孔编号重复：zk1"},
        {"a listed borehole without its record", withLines(example, {{"**ZK5", "**ZK55"}}), "钻孔ZK5没有钻孔数据"},
        {"no log-sheet block", withLines(example, {{"**zzt", "zzt"}}), "缺少柱状图分组"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh workspace with the continuous-penetration project open,
        // DT2 shown, an edit committed and the change flag set; a refused open must keep all of
        // these.
        ProjectWorkspace w;
        const QString current = w.example(QStringLiteral("example-dpt-project.txt"));
        ASSERT_TRUE(openproject(w.ws, current));
        w.parts.setOpenPart(w.parts.findBorehole(QStringLiteral("DT2")));
        w.parts.storeCommittedText(QStringLiteral("**DT2\r\n已编辑\r\n"));
        w.state.richtextbox1change = true;
        const QString editorBefore = w.RichTextBox1.text();
        const QString captionBefore = w.state.caption;
        const QList<PartModel::Item> itemsBefore = w.parts.items();
        const QString indexBefore = w.state.xcollection.keys().join(u',');

        const QString bad = w.file(QStringLiteral("bad.txt"));
        // A null text leaves the file unwritten, so the open meets a path that does not exist.
        if (!c.text.isNull()) {
            ASSERT_TRUE(textfile::write(bad, c.text));
        }
        EXPECT_FALSE(openproject(w.ws, bad)) << c.what;
        ASSERT_EQ(w.dialogs.messages().size(), 1) << c.what;
        EXPECT_TRUE(w.dialogs.messages().first().contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << w.dialogs.messages().first().toStdString();

        EXPECT_EQ(w.projectPath, current) << c.what;
        EXPECT_EQ(w.state.caption, captionBefore) << c.what;
        EXPECT_EQ(w.parts.items(), itemsBefore) << c.what;
        // The commit above took slot one, and a refused open must not reset the counter.
        EXPECT_EQ(w.parts.blockslotcount(), 1) << c.what;
        EXPECT_EQ(w.state.savertfname, QStringLiteral("DT2")) << c.what;
        EXPECT_EQ(w.RichTextBox1.text(), editorBefore) << c.what;
        EXPECT_EQ(w.state.xcollection.keys().join(u','), indexBefore) << c.what;
        EXPECT_EQ(w.parts.projectkind(), QStringLiteral("动探工程")) << c.what;
        EXPECT_TRUE(w.state.richtextbox1change) << c.what;
    }
}

TEST(OpenProject, AByteOrderMarkIsDroppedAndBytesThatAreNoTextAreRefusedByLine)
{
    const QByteArray example = textfile::encode(exampleText(QStringLiteral("example-project.txt"))).value();
    {
        ProjectWorkspace w;
        const QString path = w.file(QStringLiteral("bom.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte order mark goes in front of the whole file.
        f.write("\xEF\xBB\xBF" + example);
        f.close();
        EXPECT_TRUE(openproject(w.ws, path)) << w.dialogs.messages().join(u'\n').toStdString();
        EXPECT_TRUE(w.dialogs.messages().isEmpty());
        EXPECT_EQ(w.parts.itemText(0), QStringLiteral("工程概况"));
    }
    {
        // A lead byte without its trail byte on line 4.
        ProjectWorkspace w;
        QByteArray bytes = example;
        qsizetype at = 0;
        // Three passes step over three line ends, so at finishes at the start of the fourth line,
        // where the byte is inserted.
        for (int line = 1; line < 4; ++line)
            at = bytes.indexOf("\r\n", at) + 2;
        bytes.insert(at, "\xB7");
        const QString path = w.file(QStringLiteral("bad.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_FALSE(openproject(w.ws, path));
        ASSERT_EQ(w.dialogs.messages().size(), 1);
        EXPECT_TRUE(w.dialogs.messages().first().contains(QStringLiteral("第4行")))
            << w.dialogs.messages().first().toStdString();
        // No project was open in this fresh workspace, and the refused file did not become one.
        EXPECT_TRUE(w.projectPath.isEmpty());
    }
}

TEST(OpenProject, RecordsTheFileDoesNotListAreReportedAfterTheOpen)
{
    ProjectWorkspace w;
    const QString example = exampleText(QStringLiteral("example-project.txt"));
    // A second record of ZK3 in another letter case, placed first, and a record listed nowhere.
    const ProjectDocument doc = ProjectDocument::fromText(example);
    // Copied from ZK3's record: the header and the number line are lowered to zk3, and the value
    // at index 13 becomes 999 so the test can tell which ZK3 record was indexed.
    QStringList zk3 = doc.findRecord(QStringLiteral("ZK3"))->lines();
    zk3[0] = QStringLiteral("**zk3");
    zk3[3] = QStringLiteral("zk3");
    zk3[13] = QStringLiteral("999");
    // ZK4's record renamed to ZK99, a number the borehole list does not hold.
    QStringList orphan = doc.findRecord(QStringLiteral("ZK4"))->lines();
    orphan[0] = QStringLiteral("**ZK99");
    orphan[3] = QStringLiteral("ZK99");
    // The copied ZK3 goes before the first record, and ZK99 goes before the end marker.
    const qsizetype firstRecord = example.indexOf(QStringLiteral("**ZK1\r\n"));
    const QString text = example.left(firstRecord) + zk3.join(crlf) + crlf + example.mid(firstRecord).replace(
        QStringLiteral("**end\r\n"), orphan.join(crlf) + crlf + QStringLiteral("**end\r\n"));
    const QString path = w.file(QStringLiteral("extra.txt"));
    ASSERT_TRUE(textfile::write(path, text));

    ASSERT_TRUE(openproject(w.ws, path));
    // The open succeeds, and both problems arrive together in a single message.
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    const QString report = w.dialogs.messages().first();
    EXPECT_TRUE(report.contains(QStringLiteral("钻孔ZK3的数据出现多次"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("钻孔ZK99不在钻孔列表中"))) << report.toStdString();
    // Every record is indexed; the listed ZK3 holds its own values, as the save takes its record.
    EXPECT_EQ(w.state.xcollection.size(), 11);
    EXPECT_EQ(w.state.bcollection.text(QStringLiteral("ZK3")), doc.findRecord(QStringLiteral("ZK3"))->lines()[13]);
    EXPECT_TRUE(w.state.xcollection.contains(QStringLiteral("ZK99")));
    // Three fixed parts and the ten listed boreholes; ZK99 is indexed but not listed as a part.
    EXPECT_EQ(w.parts.count(), 13);
}

TEST(OverviewDocument, ValuesFillTheTemplateAreasAndNoMore)
{
    ProjectWorkspace w;
    ASSERT_TRUE(w.RichTextBox2.loadFile(installroot::path(u"c:\\MIRT\\Quorvane\\新建工程概况.rtf")));
    const QString empty = w.RichTextBox2.text();
    QStringList values;
    // Twenty-nine values, two more than the template has areas.
    for (int k = 1; k <= 29; ++k)
        values.append(QStringLiteral("值%1").arg(k));

    RichTextBox box;
    ASSERT_TRUE(box.setTextRtf(w.RichTextBox2.textRtf()));
    // Only the first three areas are filled; values stand on the even-indexed lines, starting at
    // index 2.
    ASSERT_TRUE(filloverviewdocument(box, values.mid(0, 3)));
    QStringList lines = textLines(box.text());
    EXPECT_EQ(lines.value(2), QStringLiteral("  值1"));
    EXPECT_EQ(lines.value(4), QStringLiteral("值2"));
    EXPECT_EQ(lines.value(6), QStringLiteral("值3"));
    EXPECT_EQ(lines.value(8), QString()) << "an area without a value stays empty";

    ASSERT_TRUE(box.setTextRtf(w.RichTextBox2.textRtf()));
    ASSERT_TRUE(filloverviewdocument(box, values));
    lines = textLines(box.text());
    // The two extra values add no lines, and the last line holds the 27th value.
    EXPECT_EQ(lines.size(), textLines(empty).size()) << "values beyond the 27 areas are not written";
    EXPECT_EQ(lines.last(), QStringLiteral("值27"));
    // The lines at odd indexes are the areas' labels, which filling must keep.
    for (int k = 1; k < lines.size(); k += 2)
        EXPECT_NE(lines[k], QString()) << "label line " << k;
}

} // namespace openingtest
