#pragma once
// The parts of the open project and their committed texts. The part selector `Combo1` lists the parts in index
// order; its widget mirrors this model, as do the borehole list `List4` and the sections' borehole picker `list5`,
// whose item k is part k + 3:
//
//   index  part                 part name (`savertfname`)   caption
//   0      overview             "工程概况"                  "新建工程概况" until first committed, then "工程概况"
//   1      sections             "工程地质剖面"              "新建工程地质剖面" or "工程地质剖面"
//   2      new-borehole entry   "输入新孔"                  "输入新孔"
//   3...   one borehole each    the borehole number         the borehole number
//
// Each item carries its item data: the number of the `blocktexts` slot that holds the part's last committed text,
// or 0 when the part was not committed since the project was opened or created. Slot 0 is the buffer in which a
// save composes the project; slots 1 and up hold committed part texts. `blockslotcount` is the highest slot handed
// out since the project was opened: an open sets it to 0, so the first commit after an open takes slot 1, while
// File > New keeps it, so the first commit after New takes the next slot. The table grows as needed; there is no
// limit on slots or parts.
//
// Which text a part has: its slot's text when its item data is not 0; otherwise the part's block of the project as
// it was opened or last saved (the basis, which the save takes it from), whatever became of the file since; in a
// new project, nothing yet.
//
// The model keeps `savertfname` and `combo1listindex` of AppState (the part in the editor) together, and fills the
// borehole index of AppState when a project is opened.

#include "project/boreholeindex.h"
#include "project/projectdocument.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

struct AppState;

namespace project {

// The kinds of part the editor can hold, as the commands that apply to some of them know them.
enum class PartKind {
    Overview,
    Sections,
    NewBorehole,
    Borehole,
};

class PartModel : public QObject {
    Q_OBJECT
public:
    static constexpr int overviewIndex = 0;
    static constexpr int sectionsIndex = 1;
    static constexpr int newBoreholeIndex = 2;
    static constexpr int firstBoreholeIndex = 3;

    static QString overviewPartName();       // "工程概况"
    static QString sectionsPartName();       // "工程地质剖面"
    static QString newBoreholePartName();    // "输入新孔"
    static QString newOverviewCaption();     // "新建工程概况"
    static QString newSectionsCaption();     // "新建工程地质剖面"

    // The editor templates, by the part they make and the project kind.
    enum class EditorTemplate {
        NewOverview,        // "新建工程概况.rtf" / "动探新建工程概况.rtf"
        Sections,           // "新建工程地质剖面.rtf"
        EmptySections,      // "NEW新建工程地质剖面.rtf"
        BoreholeLoader,     // "OPENZKTORTF输入新孔.rtf" / "动探OPENZKTORTF输入新孔.rtf"
        NewBorehole,        // "输入新孔.rtf" / "动探输入新孔.rtf"
        LineTemplates,      // "NEW输入新孔.rtf"
    };

    struct Item {
        QString text;
        int slot = 0; // the item data
        bool operator==(const Item&) const = default;
    };

    // What a save puts back when it is done: every item's data and the counter.
    struct SlotSnapshot {
        QList<int> itemData;
        int blockslotcount = 0;
        bool operator==(const SlotSnapshot&) const = default;
    };

    // The model starts as at start-up: the three items of a new project, every item data 0, `blockslotcount` 0,
    // `projectkind` empty, the overview in the editor.
    explicit PartModel(AppState& state, QObject* parent = nullptr);

    // The part list.
    int count() const { return int(m_items.size()); }
    const QList<Item>& items() const { return m_items; }
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    int itemData(int index) const;
    void setItemData(int index, int slot);
    // The part name of an item: the fixed names for items 0 to 2 whatever their caption, the number for the rest.
    QString partName(int index) const;
    // The kind of part item `index` is: items 3 and up are boreholes (an index below 0 counts as the new-borehole
    // entry, which a switch to it makes it).
    static PartKind kindOf(int index);

    // The boreholes: the texts of items 3 and up, which `List4` and `list5` show.
    QStringList boreholeNumbers() const;
    // The first borehole item (index 3 or up) whose text is exactly `number`; -1 when there is none.
    int findBorehole(const QString& number) const;
    // The first borehole item whose text equals `number` once both are trimmed and letter case is ignored; -1 when
    // there is none. Borehole numbers are unique in this sense.
    int findBoreholeIgnoringCase(const QString& number) const;
    // The last item from `from` on whose text reads as `number` does (KeyedTexts::foldAsRead: letter case and
    // full-width letters and digits aside); -1 when there is none.
    // Looked up, not searched: the commit asks it of every borehole, in projects of a thousand.
    int findLastAsRead(const QString& number, int from) const;
    // Adds a borehole at the end with item data 0; its index.
    int appendBorehole(const QString& number);
    // Removes a borehole item; its slot is simply no longer referenced.
    void removeBorehole(int index);
    // Moving a borehole up or down swaps two neighbouring items, text and item data together, so each part keeps
    // its committed text.
    void swapBoreholes(int first, int second);

    // The part in the editor (`combo1listindex`, `savertfname`).
    int openIndex() const;
    QString openPartName() const;
    // Makes item `index` the part in the editor: `combo1listindex` := index, `savertfname` := its part name.
    void setOpenPart(int index);

    // `blocktexts`.
    QString blockText(int slot) const;
    void setBlockText(int slot, const QString& text);
    int blockslotcount() const { return m_blockslotcount; }
    // The committed text of a part, or nothing when its item data is 0.
    std::optional<QString> committedText(int index) const;
    // Stores a committed text for part `index`: its slot, or a new one (`blockslotcount` + 1) when its item data is
    // 0. Returns the slot.
    int storeCommittedText(int index, const QString& text);
    // The same for the part in the editor (item `combo1listindex`).
    int storeCommittedText(const QString& text);

    // A save's temporary slots. The save takes a snapshot, gives each part that has no slot a new, empty slot
    // (giveNewSlot) and fills it from the old file, composes the project, and puts the snapshot back: every item
    // data and the counter are as before, and the temporary slots are reused by later commits.
    SlotSnapshot slotSnapshot() const;
    void restoreSlots(const SlotSnapshot& snapshot);
    int giveNewSlot(int index);

    // `projectkind`: "动探工程" in a continuous dynamic penetration project, empty otherwise.
    QString projectkind() const { return m_projectkind; }
    void setProjectkind(const QString& kind) { m_projectkind = kind; }
    bool isDptProject() const;
    // The file name of an editor template for this project's kind (below c:\MIRT\Quorvane\).
    QString templateFileName(EditorTemplate which) const;

    // Opening a project: the part list becomes "工程概况", "工程地质剖面", "输入新孔" and the boreholes of the
    // log-sheet block in file order, every item data 0; `blockslotcount` 0 and the slot texts dropped; the
    // borehole index emptied and filled from the records; `projectkind` from the overview; the overview in the
    // editor. The report tells what the index met (duplicate numbers, records cut short).
    BoreholeIndex::Report resetForOpening(const ProjectDocument& document);
    // File > New (either kind): the three items of a new project, `projectkind` as given, the overview in the
    // editor. `blockslotcount`, the borehole index and the section cache stay as they are; earlier slot texts stay
    // in the table, referenced by no item.
    void resetForNewProject(const QString& kind = QString());

    // The basis: the project as it was opened from or last saved to `basisPath`, and what that file looked like
    // then. An open sets it (after resetForOpening), a save replaces it with the text it wrote (parsed when first
    // asked for), File > New drops it. Its document is null for a project without one.
    const ProjectDocument* basisDocument() const;
    const QString& basisPath() const { return m_basisPath; }
    const ProjectDocument::FileStamp& basisStamp() const { return m_basisStamp; }
    void setBasis(const QString& path, const ProjectDocument::FileStamp& stamp, const ProjectDocument& document);
    void setSavedBasis(const QString& path, const ProjectDocument::FileStamp& stamp, const QString& composedText);
    void clearBasis();

signals:
    // For the widgets that mirror the part list.
    void itemsReset();
    void itemAppended(int index);
    void itemRemoved(int index);
    void itemTextChanged(int index);
    void itemsSwapped(int first, int second);

private:
    void resetItems(const QStringList& texts);
    bool isItem(int index) const { return index >= 0 && index < m_items.size(); }
    bool isBorehole(int index) const { return index >= firstBoreholeIndex && index < m_items.size(); }

    void itemsChanged() { m_lastAsRead.reset(); }

    AppState& m_state;
    QList<Item> m_items;
    // The last item of each item text in lower case, made when first asked for after the texts changed.
    mutable std::optional<QHash<QString, int>> m_lastAsRead;
    QStringList m_blocktexts{QString()}; // slot 0 always exists
    int m_blockslotcount = 0;
    QString m_projectkind;
    QString m_basisPath;
    ProjectDocument::FileStamp m_basisStamp;
    mutable QString m_basisText; // a saved basis not parsed yet
    mutable std::optional<ProjectDocument> m_basisDocument;
};

} // namespace project
