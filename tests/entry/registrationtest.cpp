// Registering a new borehole without a window: the number and depths are written into the new-borehole document of
// a recording surface, the part list is that of scripted services, and Enter's completion, its refusals and the
// new-borehole command are checked on what the surface was told and what the services were asked.

#include "entry/newborehole.h"
#include "entry/registration.h"
#include "core/workspace.h"
#include "platform/installroot.h"
#include "record/boreholedocument.h"
#include "record/documentlines.h"
#include "testsupport/editortemplatefiller.h"
#include "testsupport/recordingsurface.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/scriptedservices.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace registrationtest {

using namespace entry;
using namespace record;

namespace {

using dialogs::Answer;

const QString newBoreholePart = QStringLiteral("输入新孔");
constexpr int newBoreholeIndex = 2;

// The new-borehole entry open, the project holding ZK1, the field selector not yet on a field.
struct Entry {
    Entry()
    {
        EXPECT_TRUE(installroot::ensure(QStringLiteral(MIRT_DATA_SOURCE_DIR)));
        EXPECT_TRUE(editor.loadFile(testdoc::templateFile(QStringLiteral("输入新孔.rtf"))));
        EXPECT_TRUE(surface.boreholeTemplate().loadFile(testdoc::templateFile(QStringLiteral("NEW输入新孔.rtf"))));
        services.parts << QStringLiteral("ZK1");
        state.selectedpart = newBoreholeIndex;
        surface.selected = newBoreholeIndex;
        state.savertfname = newBoreholePart;
        state.combo1listindex = newBoreholeIndex;
        ws.state = &state;
        ws.surface = &surface;
        ws.services = &services;
    }

    // The number on its line and the depths one per line, the caret on the empty line that ends the list, as Enter
    // after the last depth leaves it.
    void typeBorehole(const QString& number, const QStringList& depths)
    {
        testdoc::setLineText(editor, testdoc::lineOf(editor, BoreholeDocument::numberLabel()) + 1, number);
        const int depthLine = testdoc::lineOf(editor, BoreholeDocument::depthLabel()) + 1;
        testdoc::setLineText(editor, depthLine, depths.join(crlf) + crlf);
        editor.setSelStart(testdoc::TextLines(editor.text()).start(depthLine + int(depths.size())));
    }

    TemporaryRoot root;
    dialogs::ScriptedDialogs dialogs;
    AppState state;
    RecordingSurface surface;
    ScriptedServices services;
    RichTextBox& editor = surface.RichTextBox1;
    Workspace ws;
};

QString templateText(const QString& name)
{
    RichTextBox box;
    EXPECT_TRUE(box.loadFile(testdoc::templateFile(name)));
    return box.text();
}

} // namespace

TEST(Registration, EnterAfterTheDepthsAppendsThePartShowsItAndLaysOutItsLayers)
{
    Entry t;
    const QStringList depths{QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("6")};
    t.typeBorehole(QStringLiteral("ZK11"), depths);

    EXPECT_EQ(enternewborehole(t.ws), RegistrationResult::Registered);
    EXPECT_TRUE(t.dialogs.asked().isEmpty());
    EXPECT_EQ(t.services.parts,
              QStringList({QStringLiteral("工程概况"), QStringLiteral("工程地质剖面"), newBoreholePart,
                           QStringLiteral("ZK1"), QStringLiteral("ZK11")}));
    EXPECT_EQ(t.surface.selected, 4);
    EXPECT_EQ(t.state.selectedpart, 4);
    // The new borehole is the open part: the services (the editing core) were asked to append and open it.
    EXPECT_EQ(t.services.opened, 4);
    EXPECT_TRUE(t.state.pending.isNone());

    // The per-layer blocks come from the surface's template holder, which is left as it was.
    RichTextBox expected;
    ASSERT_TRUE(testdoc::layOutNewBorehole(expected, QStringLiteral("ZK11"), depths));
    EXPECT_EQ(t.editor.text(), expected.text());
    EXPECT_EQ(t.surface.boreholeTemplate().text(), templateText(QStringLiteral("NEW输入新孔.rtf")));
}

TEST(Registration, RefusedNumbersAreCheckedAgainstTheServicesPartsAndAnsweredOnTheSurface)
{
    const struct {
        const char* name;
        const char16_t* number;
        int depths;
        Answer answer;
        bool dptProject;
        RegistrationResult result;
        const char16_t* field;
        const char16_t* document; // the template the editor holds afterwards; nullptr: the typed document
    } cases[] = {
        {"empty number, correct it", u"", 2, Answer::Ok, false, RegistrationResult::Correcting, u"钻孔概况", nullptr},
        {"another letter case of a listed part, correct it", u"zk1", 2, Answer::Ok, false,
         RegistrationResult::Correcting, u"钻孔概况", nullptr},
        {"a listed part, discarded", u"ZK1", 2, Answer::Cancel, false, RegistrationResult::Discarded, u"钻孔概况",
         u"输入新孔.rtf"},
        {"discarded in a penetration project", u"ZK1", 2, Answer::Cancel, true, RegistrationResult::Discarded,
         u"钻孔概况", u"动探输入新孔.rtf"},
        {"one depth line", u"ZK11", 1, Answer::Ok, false, RegistrationResult::LayersUndivided, u"分层孔深", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entry t;
        t.services.dpt = [&] { return c.dptProject; };
        QStringList depths;
        for (int k = 0; k < c.depths; ++k)
            depths << QString::number(k * 2);
        t.typeBorehole(QString::fromUtf16(c.number), depths);
        const QString typed = t.editor.text();
        const QStringList partsBefore = t.services.parts;
        t.dialogs.answer(c.answer);

        EXPECT_EQ(enternewborehole(t.ws), c.result);
        EXPECT_EQ(t.dialogs.messages().size(), 1);
        EXPECT_EQ(t.services.parts, partsBefore);
        EXPECT_EQ(t.surface.selected, newBoreholeIndex);
        EXPECT_EQ(t.state.savertfname, newBoreholePart);
        EXPECT_EQ(t.state.currentfield, QString::fromUtf16(c.field));
        EXPECT_EQ(t.editor.text(), c.document ? templateText(QString::fromUtf16(c.document)) : typed);
        // Only a number to correct brings the focus back once the message is gone.
        EXPECT_EQ(t.surface.isScheduled(FollowUp::FocusBack), c.result == RegistrationResult::Correcting);
    }
}

TEST(Registration, NewBoreholeCommandCommitsCachesAndReloadsThroughTheServices)
{
    const struct {
        const char* name;
        CommitResult commit;
        bool cacheWritten;
        SwitchResult result;
        bool reloaded;
    } cases[] = {
        {"committed and cached", CommitResult::Committed, true, SwitchResult::Switched, true},
        {"the commit refuses", CommitResult::Refused, true, SwitchResult::RefusedByCommit, false},
        {"the cache page cannot be written", CommitResult::Committed, false, SwitchResult::Unavailable, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entry t;
        QList<int> loaded;
        t.services.commit = [&] {
            // The commit registers the typed borehole, which the selector shows from then on.
            if (c.commit == CommitResult::Committed)
                showselectedpart(t.ws, 4);
            return c.commit;
        };
        t.services.saveCache = [&] { return c.cacheWritten; };
        t.services.load = [&](int index) {
            loaded << index;
            return t.editor.loadFile(testdoc::templateFile(QStringLiteral("输入新孔.rtf")));
        };
        t.surface.boreholeTemplate().setText(QStringLiteral("left over"));

        EXPECT_EQ(newprojectpart(t.ws), c.result);
        // The template holder is fresh whatever the commit says: the selector showed the new-borehole entry.
        EXPECT_EQ(t.surface.boreholeTemplate().text(), templateText(QStringLiteral("NEW输入新孔.rtf")));
        EXPECT_EQ(loaded, c.reloaded ? QList<int>{4} : QList<int>{});
        EXPECT_EQ(t.surface.isScheduled(FollowUp::FocusBack), c.commit == CommitResult::Refused);
        // A refused commit shows the open part in the selectors again.
        EXPECT_EQ(t.surface.selected, c.commit == CommitResult::Refused ? newBoreholeIndex : 4);
        EXPECT_TRUE(t.editor.isVisible());
    }
}

} // namespace registrationtest
