#include "entry/phrasepanel.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "entry/fieldcontext.h"
#include "entry/newborehole.h"
#include "platform/commandlog.h"
#include "platform/crlf.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"
#include "platform/textfile.h"
#include "record/boreholedocument.h"

#include <algorithm>

namespace entry {

namespace {
const QString lithologyField = fieldlabels::category(fieldlabels::Lithology);
const QString overviewField = partnames::overview();
const QString soilListLookup = QStringLiteral("***岩土名称：");
const QString soilListHead = QStringLiteral("*****岩土名称：");

// A lookup or pick that cannot go on (a search that would start before the text) ends quietly.
struct Abandoned {};

int instrFrom(int start, const QString& text, const QString& what)
{
    if (start < 1)
        throw Abandoned{};
    return runtime::instr(start, text, what);
}

QString firstLine(const QString& text)
{
    const int lineBreak = text.indexOf(crlf);
    return lineBreak < 0 ? text : text.left(lineBreak);
}

// The panel's caret at `position`, remembered as the section shown, with the rest of its line selected.
void showPanelAt(RichTextBox& panel, PhrasePanelState& s, int position)
{
    panel.setSelStart(position);
    s.RICHTEXTBOX5selstart = panel.selStart();
    panel.span(crlf, RichTextBox::Direction::Forward, RichTextBox::Match::NotInSet);
    // The section's head at the top of the panel: its numbered phrases below it are the ones a number picks. A
    // view scrolled only as far as the head would leave the previous section's phrases in sight instead.
    panel.scrollLineToTop(position);
}

void phraseFormat(RichTextBox& panel)
{
    panel.setSelAlignment(Qt::AlignLeft);
    panel.setSelColor(QColor(0, 0, 0));
    panel.setSelFontName(QStringLiteral("宋体"));
    panel.setSelFontSize(11);
}

// Hides the panel while a command rewrites it and shows it again on every way out.
class HiddenPanel {
public:
    explicit HiddenPanel(RichTextBox& panel) : m_panel(panel) { m_panel.setVisible(false); }
    ~HiddenPanel() { m_panel.setVisible(true); }
    HiddenPanel(const HiddenPanel&) = delete;
    HiddenPanel& operator=(const HiddenPanel&) = delete;

private:
    RichTextBox& m_panel;
};

// Replaces the panel's whole text, the text taking the format of its first character.
void replacePanelText(RichTextBox& panel, const QString& text)
{
    panel.select(0, panel.textLength());
    panel.setSelText(text);
}

// The item numbered `typed` of the section the panel shows, selected in the panel; nothing when the section has
// no such item. `itemEnd` is the blank (two in the lithology sections) that ends an item's text.
std::optional<QString> pickItem(RichTextBox& panel, const PhrasePanelState& s, const QString& typed,
                                const QString& itemEnd)
{
    const QString text = panel.text();
    const int start = s.RICHTEXTBOX5selstart;
    int sectionEnd = instrFrom(start, text, QStringLiteral("***"));
    if (sectionEnd == 0)
        sectionEnd = text.size();
    const int p = instrFrom(start, text, QStringLiteral(" ") + typed + QStringLiteral("、")) + typed.size() + 1;
    if (!(start > 5 && p > start && p < sectionEnd))
        return std::nullopt;
    panel.setSelStart(p);
    const int length = instrFrom(p, text, itemEnd) - p - 1;
    if (length < 0)
        throw Abandoned{}; // the item runs to the end of the text without an end
    panel.setSelLength(length);
    return firstLine(panel.selText());
}

// The typed number stands right before the editor's caret: the user has not moved the caret since typing it.
bool typedBeforeCaret(const RichTextBox& editor, const QString& typed)
{
    const int caret = editor.selStart();
    return caret >= typed.size() && editor.text().mid(caret - typed.size(), typed.size()) == typed;
}

void replaceTyped(RichTextBox& editor, int typedLength, const QString& text)
{
    editor.select(editor.selStart() - typedLength, typedLength);
    editor.setSelText(text);
}

// Procedure of the recorder: renumbers the old items that follow a new item 1 inserted just before `caret`.
enum class ItemList { SoilNames, Descriptions };

void renumberAfterNewItem(QString& t, int caret, ItemList list, const QString& newItem)
{
    const bool soilNames = list == ItemList::SoilNames;
    const QString prefix = soilNames ? QStringLiteral(" ") : QStringLiteral("  ");
    const QString listEnd = soilNames ? QStringLiteral("****") : QStringLiteral("***");
    // A search "from the caret" begins with the character just before it.
    auto from = [](int position) { return std::max(position - 1, 0); };
    auto pattern = [&prefix](int number) { return prefix + QString::number(number) + QStringLiteral("、"); };
    auto boundFrom = [&t](const QString& what, int position) {
        const int at = t.indexOf(what, position);
        return at < 0 ? int(t.size()) : at;
    };

    const int s0 = caret;
    // The soil-name list ends at the next head; with none after it, at the end of the text.
    int bound = soilNames ? boundFrom(QStringLiteral("***"), from(caret)) : 0;
    int o = 1;
    int n = 2;
    // Each pass moves the caret on past one item, so the passes are fewer than the characters of the text.
    for (int guard = int(t.size()) + 1; guard > 0; --guard) {
        if (soilNames && caret >= bound)
            return;
        const QString old = pattern(o);
        const int q = t.indexOf(old, from(caret));
        if (q < 0)
            return;
        const int stretchEnd = q + int(old.size());
        if (stretchEnd <= caret || t.mid(caret, stretchEnd - caret).contains(QStringLiteral("***")))
            return;
        const QString written = crlf + crlf + QStringLiteral("  ") + QString::number(n) + QStringLiteral("、");
        t.replace(caret, stretchEnd - caret, written);
        caret += int(written.size());

        QString itemText;
        if (soilNames) {
            const int end = t.indexOf(QStringLiteral("  "), caret);
            const int lineEnd = t.indexOf(crlf, caret);
            itemText = t.mid(caret, (end < 0 ? (lineEnd < 0 ? t.size() : lineEnd) : end) - caret);
        } else {
            const int lineEnd = t.indexOf(crlf, caret);
            itemText = t.mid(caret, (lineEnd < 0 ? t.size() : lineEnd) - caret).trimmed();
        }
        if (itemText == newItem) {
            // A repetition of the new item: it goes, and the next old item takes its number.
            ++o;
            const QString next = pattern(o);
            const int q2 = t.indexOf(next, from(caret));
            const int nextEnd = q2 < 0 ? -1 : q2 + int(next.size());
            if (q2 < 0 || nextEnd <= caret || t.mid(caret, nextEnd - caret).contains(listEnd)) {
                // It was the last item of its list: the list ends with the item before it and one empty line.
                caret -= int(written.size());
                const int end = boundFrom(listEnd, caret);
                t.replace(caret, end - caret, crlf + crlf);
                return;
            }
            t.remove(caret, nextEnd - caret);
        }

        if (soilNames) {
            const int blanks = t.indexOf(QStringLiteral("  "), caret);
            if (blanks < 0)
                return; // a soil name without its closing blanks: nothing further is renumbered
            caret = blanks + 1;
            t.insert(caret, QStringLiteral(" "));
            caret += 1;
            bound = boundFrom(QStringLiteral("****"), s0);
        } else {
            const int lineEnd = t.indexOf(crlf, caret);
            caret = lineEnd < 0 ? int(t.size()) : lineEnd;
            if (caret < 1)
                return;
        }
        ++o;
        ++n;
    }
}

// The panel text with `item` inserted as item 1 on a line of its own after the head found at `head`.
int insertFirstItem(QString& t, int head, const QString& item)
{
    int lineEnd = t.indexOf(crlf, head);
    if (lineEnd < 0) {
        t += crlf;
        lineEnd = int(t.size()) - 2;
    }
    const QString inserted = crlf + QStringLiteral("  1、") + item + QStringLiteral("  ");
    t.insert(lineEnd + 2, inserted);
    return lineEnd + 2 + int(inserted.size());
}

bool isValueCharacter(RichTextBox& editor, int position)
{
    editor.select(position, 1);
    const std::optional<QColor> colour = editor.selColor();
    return colour && (colour->rgb() == QColor(0, 0, 0).rgb() || colour->rgb() == QColor(0, 0, 255).rgb());
}

} // namespace

const QStringList& overviewfieldnames()
{
    static const QStringList names = {
        QStringLiteral("工程名称"),     QStringLiteral("委托单位"),     QStringLiteral("勘察单位"),
        QStringLiteral("基点X座标"),    QStringLiteral("基点Y座标"),    QStringLiteral("基点文字描述"),
        QStringLiteral("基线X1座标"),   QStringLiteral("基线Y1座标"),   QStringLiteral("基线X2座标"),
        QStringLiteral("基线Y2座标"),   QStringLiteral("基线方位"),     QStringLiteral("基线文字描述"),
        QStringLiteral("平面图比例尺"), QStringLiteral("平面图图表号"), QStringLiteral("剖面图图表号"),
        QStringLiteral("柱状图图表号"), QStringLiteral("勘察区范围"),   QStringLiteral("工程概况"),
        QStringLiteral("技术要求"),     QStringLiteral("工作方法"),     QStringLiteral("测量方法"),
        QStringLiteral("地形地貌"),     QStringLiteral("地质简况"),     QStringLiteral("场地稳定性"),
        QStringLiteral("水文地质条件"), QStringLiteral("基础持力层"),   QStringLiteral("基础型式"),
    };
    return names;
}

QString sectionheadoffield(const QString& field)
{
    if (field == lithologyField)
        return soilListLookup;
    for (const char16_t* name : {u"状态密度", u"含水量", u"成因符号"})
        if (field == QString::fromUtf16(name))
            return QStringLiteral("***") + field + QStringLiteral("：");
    return {};
}

bool caretonboreholetype(const QString& field, const QString& editorText, int caret)
{
    if (field != fieldlabels::category(fieldlabels::Number))
        return false;
    // The value stands on the line under its label.
    const qsizetype lineStart = caret > 0 ? editorText.lastIndexOf(u'\n', caret - 1) + 1 : 0;
    if (lineStart < 2)
        return false;
    const qsizetype labelStart = editorText.lastIndexOf(u'\n', lineStart - 2) + 1;
    return editorText.mid(labelStart, lineStart - labelStart).startsWith(record::BoreholeDocument::boreholeTypeLabel());
}

QString systemphrasefile()
{
    return installroot::path(u"c:\\MIRT\\Quorvane\\directprompt.txt");
}

bool loadsystemphrases(RichTextBox& panel, PhrasePanelState& s, QString* error)
{
    const std::optional<QString> text = readphrasetext(systemphrasefile(), error);
    if (!text)
        return false;
    panel.setEnabled(false);
    panel.setText(QString());
    phraseFormat(panel);
    panel.setText(*text);
    panel.setEnabled(true);
    panel.select(0, panel.textLength());
    phraseFormat(panel);
    panel.setSelStart(0);
    s.RICHTEXTBOX5load = false;
    keepphrases(panel, s);
    return true;
}

void showphrasetext(RichTextBox& panel, PhrasePanelState& s, const QString& text)
{
    const bool enabled = panel.isEnabled();
    panel.setEnabled(false);
    replacePanelText(panel, text);
    panel.setSelStart(0);
    panel.setEnabled(enabled);
    keepphrases(panel, s);
}

void keepphrases(const RichTextBox& panel, PhrasePanelState& s)
{
    s.keptphrases = panel.text();
}

bool phrasesedited(const RichTextBox& panel, const PhrasePanelState& s)
{
    return !s.RICHTEXTBOX5load && s.keptphrases && panel.text() != *s.keptphrases;
}

QString withrecordedlithology(const QString& text, const QString& soil, const QString& description)
{
    QString t = text;
    const int listHead = t.indexOf(soilListHead);
    if (listHead >= 0) {
        const int caret = insertFirstItem(t, listHead, soil);
        renumberAfterNewItem(t, caret, ItemList::SoilNames, soil.trimmed());
    } else {
        // A new list at the very start, on lines of its own: the text's first line stays a line of its own.
        t.insert(0, crlf + soilListHead + QString(7, u' ') + crlf + QStringLiteral("  1、") + soil
                        + QStringLiteral("   ") + crlf);
    }

    if (description.trimmed().isEmpty())
        return t;
    const QString head = QStringLiteral("*****") + soil + QStringLiteral("：");
    const int at = t.indexOf(head);
    if (at >= 9) {
        const int caret = insertFirstItem(t, at, description);
        renumberAfterNewItem(t, caret, ItemList::Descriptions, description.trimmed());
    } else {
        if (!t.isEmpty() && !t.endsWith(crlf))
            t += crlf;
        t += head + crlf + crlf + QStringLiteral("  1、") + description + QStringLiteral("  ") + crlf + crlf;
    }
    return t;
}

std::optional<QString> withoutsoilnames(const QString& text)
{
    const int m = runtime::instr(1, text, soilListLookup);
    if (m == 0)
        return std::nullopt;
    const int lineEnd = runtime::instr(m, text, crlf);
    const int next = runtime::instr(m + 1, text, QStringLiteral("****"));
    if (lineEnd == 0 || next == 0)
        return std::nullopt;
    const int caret = lineEnd + 1; // the start of the line after the head
    const int length = next - caret - 3; // up to the line break before the next head
    if (length < 0)
        return std::nullopt;
    QString t = text;
    t.replace(caret, length, crlf + crlf + crlf);
    return t;
}

ClearedLithology withoutlithology(const QString& text)
{
    const int m = runtime::instr(1, text, QStringLiteral("***成因符号："));
    if (m < 5)
        return {ClearedLithology::Outcome::NoGenesisSection, text};
    const int r = runtime::instr(m + 5, text, QStringLiteral("***")) - 1;
    if (r <= 50)
        return {ClearedLithology::Outcome::NothingToClear, text};
    QString t = text;
    int length = std::max(int(t.size()) - r - 3, 0);
    // The kept end does not begin inside a line break.
    if (length > 0 && t.at(r + length) == u'\n' && t.at(r + length - 1) == u'\r')
        --length;
    t.replace(r, length, QString(40, u' '));
    return {ClearedLithology::Outcome::Cleared, t};
}

void showauxinputsection(EditorSurface& surface, const QString& field, PhrasePanelState& s)
{
    s.RICHTEXTBOX5num = 0;
    if (field == overviewField) {
        showoverviewfieldprompt(surface, field, s);
        return;
    }
    QString head = sectionheadoffield(field);
    if (caretonboreholetype(field, surface.editor().text(), surface.editor().selStart()))
        head = QStringLiteral("***") + record::BoreholeDocument::boreholeTypeLabel();
    if (head.isEmpty())
        return;
    RichTextBox& panel = surface.sidePanel();
    if (s.RICHTEXTBOX5load && !loadsystemphrases(panel, s))
        return;
    try {
        // A missing head leaves the caret at 2, where no item can be picked.
        showPanelAt(panel, s, runtime::instr(1, panel.text(), head) + 2);
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("Showing the field's phrases", e);
    }
}

void showoverviewfieldprompt(EditorSurface& surface, const QString& field, PhrasePanelState& s)
{
    s.RICHTEXTBOX5num = 0;
    if (field != overviewField)
        return;

    // Each field of the overview is a label line and a value line; each pass moves k to the next label line.
    // Counted from the caret, the field found is the one after the caret's, where Enter takes the caret; after a
    // mouse click it is the caret's own.
    const RichTextBox& editor = surface.editor();
    const QString text = editor.text();
    const int caret = editor.selStart();
    int k = 5;
    int n = 1;
    while (k < caret && k > 4) {
        const int labelEnd = runtime::instr(k, text, crlf);
        if (labelEnd == 0)
            return; // no further field
        k = runtime::instr(labelEnd + 1, text, crlf) + 1;
        ++n;
    }
    n -= s.gckcmouseup;
    if (k < 6)
        return;
    if (k >= text.size())
        n = 27;
    const QStringList& names = overviewfieldnames();
    const QString name = n >= 1 && n <= names.size() ? names.at(n - 1) : QString();

    // The panel still holding its welcome text gets the phrases now, for the first field as for any other.
    RichTextBox& panel = surface.sidePanel();
    if (s.RICHTEXTBOX5load && !name.isEmpty() && !loadsystemphrases(panel, s))
        return;

    const int j = runtime::instr(1, panel.text(), QStringLiteral("***") + name) + 2;
    if (j <= 3) {
        panel.setSelStart(0);
        s.RICHTEXTBOX5selstart = 0;
        return;
    }
    showPanelAt(panel, s, j);
}

void quickinsertauxitem(EditorSurface& surface, const QString& field, PhrasePanelState& s)
{
    const QString typed = s.RICHTEXTBOX5numstr;
    if (typed.size() > 2 || !runtime::isNumeric(typed)) {
        showauxinputsection(surface, field, s);
        return;
    }
    RichTextBox& editor = surface.editor();
    RichTextBox& panel = surface.sidePanel();
    if (s.RICHTEXTBOX5load) {
        // Before the first field change the panel still holds its welcome text: the phrases are put in now and
        // the section of the field the number was typed in is shown, so numbers work from the start.
        if (!loadsystemphrases(panel, s))
            return;
        const int clicked = s.gckcmouseup;
        s.gckcmouseup = 1; // the caret's own field, not the one Enter goes on to
        showauxinputsection(surface, field, s);
        s.gckcmouseup = clicked;
    }
    const bool boreholeType = caretonboreholetype(field, editor.text(), editor.selStart());
    // The header as a whole has no section: the panel is put on the type's values before the pick.
    if (boreholeType)
        showauxinputsection(surface, field, s);
    try {
        if (boreholeType || field == overviewField || field == fieldlabels::category(fieldlabels::StateDensity) || field == fieldlabels::category(fieldlabels::WaterContent)
            || field == fieldlabels::category(fieldlabels::Genesis)) {
            const std::optional<QString> item = pickItem(panel, s, typed, QStringLiteral(" "));
            // The number is replaced only where it was typed: after a caret move the characters before the caret
            // are the user's other text.
            if (item && typedBeforeCaret(editor, typed))
                replaceTyped(editor, int(typed.size()), *item);
            if (field == overviewField)
                showauxinputsection(surface, field, s);
            return;
        }
        if (field != lithologyField)
            return;
        if (s.RICHTEXTBOX5selstart <= 5) {
            showauxinputsection(surface, field, s);
            return;
        }
        const std::optional<QString> item = pickItem(panel, s, typed, QStringLiteral("  "));
        if (!item || !typedBeforeCaret(editor, typed)) {
            s.RICHTEXTBOX5num = 0;
            showauxinputsection(surface, field, s);
            return;
        }
        if (s.RICHTEXTBOX5num == 0) {
            // First stage: the soil name; its descriptions are shown once the Enter key is done with the caret.
            replaceTyped(editor, int(typed.size()), *item + QStringLiteral("："));
            s.RICHTEXTBOX5num = editor.selStart();
            s.soilpickend = s.RICHTEXTBOX5num;
            s.soilpicked = *item;
            surface.schedule(FollowUp::SoilDetails);
            return;
        }
        replaceTyped(editor, int(typed.size()), *item);
        s.RICHTEXTBOX5num = 0;
        showauxinputsection(surface, field, s);
    } catch (const Abandoned&) {
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("Taking a phrase from the panel", e);
    }
}

void finishsoilpick(Workspace& ws, PhrasePanelState& s)
{
    ws.surface->cancel(FollowUp::SoilDetails);
    RichTextBox& editor = ws.surface->editor();
    RichTextBox& panel = ws.surface->sidePanel();
    try {
        editor.setSelStart(s.soilpickend);
        // Enter has taken the caret on; on the last layer into the next field, whose lookup ended the pick. The
        // caret is back after the soil name, so its field is the lithology again and the pick goes on.
        if (ws.state->currentfield != lithologyField)
            showfield(ws, lithologyField);
        s.RICHTEXTBOX5num = s.soilpickend;
        const int j = runtime::instr(1, panel.text(), QStringLiteral("***") + s.soilpicked.trimmed()) + 2;
        if (j <= 2) {
            s.RICHTEXTBOX5selstart = 1; // no section of its own: the next pick finds nothing
            return;
        }
        showPanelAt(panel, s, j);
    } catch (const RichTextBox::PositionError& e) {
        commandlog::failed("Showing the soil's descriptions", e);
    }
}

void recordlithologydescription(EditorSurface& surface, const QString& field, PhrasePanelState& s)
{
    const QString notHere = QStringLiteral("岩性描述录制：请将光标移至欲录制的岩性描述层处！");
    if (field != lithologyField) {
        dialogs::message(notHere);
        return;
    }
    if (s.RICHTEXTBOX5load) {
        dialogs::message(QStringLiteral("辅助输入数据未打开，请打开后再录制！"));
        return;
    }

    // The description line: the line after the red separator above the caret.
    RichTextBox& editor = surface.editor();
    QString line;
    bool found = false;
    {
        const HiddenEditor hidden(editor);
        const int caret = editor.selStart();
        const QString text = editor.text();
        // Back over the value text, line breaks included (they are black after a red separator), to the end of
        // the red separator; at the start of the text the walk ends.
        int i = caret;
        while (i > 0) {
            if (i >= 2 && text.at(i - 1) == u'\n' && text.at(i - 2) == u'\r')
                i -= 2;
            else if (isValueCharacter(editor, i - 1))
                --i;
            else
                break;
        }
        if (i > 0) {
            found = true;
            const int start = std::min(i + 2, int(text.size()));
            const int end = text.indexOf(crlf, start);
            line = text.mid(start, (end < 0 ? text.size() : end) - start);
        }
        editor.setSelStart(caret);
    }
    editor.setFocus();
    if (!found) {
        // Nothing but value text before the caret: it stands in no layer.
        dialogs::message(notHere);
        return;
    }

    int p = 1000;
    for (const char16_t* separator : {u"：", u":", u"；", u";"}) {
        const int at = line.indexOf(QString::fromUtf16(separator));
        if (at >= 0 && at < 999)
            p = std::min(p, at + 1);
    }
    if (p >= 1000) {
        dialogs::message(QStringLiteral("岩性名称与岩性描述之间必须有分号分隔！"));
        return;
    }
    const QString soil = line.left(p - 1);
    const QString description = line.mid(p);

    RichTextBox& panel = surface.sidePanel();
    const HiddenPanel hidden(panel);
    replacePanelText(panel, withrecordedlithology(panel.text(), soil, description));
    showPanelAt(panel, s, runtime::instr(1, panel.text(), soilListLookup) + 2);
}

void clearyxm(RichTextBox& panel, const PhrasePanelState& s)
{
    if (s.RICHTEXTBOX5load) {
        dialogs::message(QStringLiteral("未装入辅助数据！"));
        return;
    }
    if (dialogs::message(QStringLiteral("将清除辅助数据窗口中的岩土名称！是否继续？"), dialogs::Buttons::OkCancel)
        != dialogs::Answer::Ok)
        return;
    const std::optional<QString> cleared = withoutsoilnames(panel.text());
    if (!cleared) {
        dialogs::message(QStringLiteral("辅助数据窗口中没有可清除的“*****岩土名称：”段！"));
        return;
    }
    const HiddenPanel hidden(panel);
    replacePanelText(panel, *cleared);
}

void clearms(RichTextBox& panel, const PhrasePanelState& s)
{
    if (s.RICHTEXTBOX5load) {
        dialogs::message(QStringLiteral("未装入辅助数据！"));
        return;
    }
    if (dialogs::message(QStringLiteral("将清除辅助数据窗口中的岩土描述！是否继续？"), dialogs::Buttons::OkCancel)
        != dialogs::Answer::Ok)
        return;
    const ClearedLithology cleared = withoutlithology(panel.text());
    switch (cleared.outcome) {
    case ClearedLithology::Outcome::NoGenesisSection:
        dialogs::message(QStringLiteral("在岩性描述前必须有“*****成因符号：”段！"));
        return;
    case ClearedLithology::Outcome::NothingToClear:
        return;
    case ClearedLithology::Outcome::Cleared: {
        const HiddenPanel hidden(panel);
        replacePanelText(panel, cleared.text);
        return;
    }
    }
}

} // namespace entry
