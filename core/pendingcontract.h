#pragma once
// What every command that ends or changes the pending entry (core/pendingentry.h) does with it: the table each
// change to the editing commands is checked against (tests/project/pendingcontracttest.cpp runs it on the editing
// core, tests/shell/pendingcontractwindowtest.cpp through the window's keys and menu items).
//
// A row is one pending state, or one pair of states that can be pending together, and one command. It says what
// becomes of the borehole the entry is about (registered as a part of its own first, its number given back, or
// untouched), what becomes of the document in the editor (committed as the open part, left out, or the command
// stopped before committing), and what is pending afterwards. Each row is the course the command takes when every
// question on the way is answered so that the command goes on and every number typed is free; what the questions
// are and what their other answers do is said in the row's note.
//
// Rules the rows follow:
// - A borehole copy is a borehole of its own as soon as its number is settled: its source keeps the text it was
//   committed with when the copy started, and whatever edits the copy (a layer insertion or deletion included)
//   is the copy's. A copy waiting for its number keeps waiting through a layer edit.
// - A copy given up (取消 at a refusal of its number, or at "钻孔复制未完成，按确定继续复制，按取消则取消复制！"
//   when a command would commit it) goes with whatever was typed for it, its layer insertion included: when anything
//   was, the user is asked first ("取消复制将放弃为复制输入的全部内容，…"; 取消 there goes on with the copy as OK
//   would). The source comes back into the editor as it was committed and nothing is pending: what is typed
//   afterwards is the source's, committed by the next command that commits.
// - A new borehole given up at a refusal of its number (its number line emptied) is left out by the next part
//   switch; a command that commits the new-borehole part asks for its number again, and 取消 leaves it given up.
// - Settling the number comes first: a command that commits the editor or leaves its part registers a pending copy
//   or new borehole before anything else, and only then commits, switches or removes.
// - A layer insertion belongs to its document: it stays pending while the document stays in the editor (through a
//   registration too), and goes with the document when another is loaded.
// - Opening a project, starting a new one or ending the program gives the open project up after the window's
//   question whether to save it; a "Yes" runs the save's row first.

#include "core/pendingentry.h"

#include <array>

namespace pendingcontract {

// What may be pending: each side of the pending entry alone, and the pairs that can be pending together. A new
// borehole's entry never has a layer edit beside it (the layer commands do not act in the new-borehole part), a
// layer deletion is never pending between two commands (its command completes it), and a copy given up leaves
// nothing pending.
enum class Pending {
    Nothing,
    RefusedNumber,         // a new borehole whose number was refused and has been corrected since; its part is open
    UndividedLayers,       // a new borehole with fewer than two depths, refused as such ("岩土层未划分！") at the Enter
                           // after them; its part is open, and a command that commits it says
                           // "岩性分层未完整输入！"
    Copy,                  // a copy waiting for its number, the number typed; the source's part is open
    Insertion,             // a layer insertion whose blocks are still to follow the depth list; a borehole is open
    CopyAndInsertion,      // a copy waiting for its number, and a layer insertion in it
    Discarded,             // a new borehole given up at a refusal of its number: its number line emptied, the rest
                           // as typed; its part is open
};
inline constexpr std::array allPending{
    Pending::Nothing,   Pending::RefusedNumber,    Pending::UndividedLayers, Pending::Copy,
    Pending::Insertion, Pending::CopyAndInsertion, Pending::Discarded,
};

enum class Command {
    PartSwitch,     // the part selector or the borehole list chooses another part (here: the next borehole)
    Save,           // 保存工程
    SaveAs,         // 工程另存为
    Open,           // 打开工程, a recent project
    NewProject,     // 新建工程, 新建动探工程
    Exit,           // 退出, closing the window
    DeleteBorehole, // 钻孔列表中删除钻孔, confirmed
    MoveBorehole,   // 钻孔列表位置上移, 钻孔列表位置下移
    InsertLayer,    // 插入新岩土层
    DeleteLayer,    // 删除岩土层, confirmed
    NewBorehole,    // 输入新孔
    Copy,           // 整孔复制
    Merge,          // 工程合并
};
inline constexpr std::array allCommands{
    Command::PartSwitch,     Command::Save,         Command::SaveAs,      Command::Open,        Command::NewProject,
    Command::Exit,           Command::DeleteBorehole, Command::MoveBorehole, Command::InsertLayer, Command::DeleteLayer,
    Command::NewBorehole,    Command::Copy,         Command::Merge,
};

// What becomes of the borehole the pending entry is about.
enum class Number {
    Kept,       // nothing is registered or changed in its number
    Registered, // it becomes a part of its own under the number typed, before anything else the command does
    GivenBack,  // the copy is given up: the source's document as committed is back in the editor
};

// What becomes of the document in the editor.
enum class Document {
    Untouched,    // the command does not commit (it edits the document, or does not concern it)
    Committed,    // committed as the open part (after a registration: as the borehole registered)
    NotCommitted, // left out: the project keeps the texts committed before; the document goes or stays unsaved
    Refused,      // the command stops without committing: the message is shown and the part (after a registration:
                  // the borehole registered) stays open
};

struct Rule {
    Pending pending;
    Command command;
    Number number;
    Document document;
    Pending after; // what is pending when the command is over
    const char* note;
};

using enum Pending;
using enum Number;
using enum Document;

inline constexpr Rule rules[] = {
    // The part switch: a pending number is settled first (asked again while it is refused: OK keeps the part
    // open with the entry pending, Cancel gives the entry up), then the open part is committed and left.
    {Nothing, Command::PartSwitch, Kept, Committed, Nothing, ""},
    {RefusedNumber, Command::PartSwitch, Registered, Refused, Nothing,
     "registered and laid out; its commit refuses layers not yet described (岩性分层未完整输入！), the borehole stays "
     "open for them"},
    {UndividedLayers, Command::PartSwitch, Kept, Refused, UndividedLayers,
     "岩性分层未完整输入！"},
    {Copy, Command::PartSwitch, Registered, Committed, Nothing, "the source keeps its text"},
    {Insertion, Command::PartSwitch, Kept, Committed, Nothing,
     "the insertion is completed before the commit: the depth typed gets its blocks"},
    {CopyAndInsertion, Command::PartSwitch, Registered, Committed, Nothing,
     "the copy registered, its insertion completed, the copy committed; the source keeps its text"},
    {Discarded, Command::PartSwitch, Kept, NotCommitted, Nothing, "the given-up entry is not committed"},

    // Saving commits the open part first. A copy waiting for its number is asked about
    // ("钻孔复制未完成，按确定继续复制，按取消则取消复制！"): OK keeps it pending and saves nothing; Cancel gives
    // the copy up and the save goes on.
    {Nothing, Command::Save, Kept, Committed, Nothing, ""},
    {RefusedNumber, Command::Save, Registered, Refused, Nothing, "as the part switch: the save stops"},
    {UndividedLayers, Command::Save, Kept, Refused, UndividedLayers, "岩性分层未完整输入！"},
    {Copy, Command::Save, GivenBack, NotCommitted, Nothing,
     "取消, and 确定 to giving up what was typed: the source saved as it was committed, back in the editor"},
    {Insertion, Command::Save, Kept, Committed, Nothing, "the insertion is completed before the commit"},
    {CopyAndInsertion, Command::Save, GivenBack, NotCommitted, Nothing,
     "as for the copy alone: the insertion goes with the copy"},
    {Discarded, Command::Save, Kept, NotCommitted, Discarded,
     "the number asked for again (钻孔编号未输入！！…); 取消 leaves the entry given up and the save goes on"},

    {Nothing, Command::SaveAs, Kept, Committed, Nothing, "as Save"},
    {RefusedNumber, Command::SaveAs, Registered, Refused, Nothing, "as Save"},
    {UndividedLayers, Command::SaveAs, Kept, Refused, UndividedLayers, "as Save"},
    {Copy, Command::SaveAs, GivenBack, NotCommitted, Nothing, "as Save"},
    {Insertion, Command::SaveAs, Kept, Committed, Nothing, "as Save"},
    {CopyAndInsertion, Command::SaveAs, GivenBack, NotCommitted, Nothing, "as Save"},
    {Discarded, Command::SaveAs, Kept, NotCommitted, Discarded, "as Save"},

    // Giving the project up: after the save question (No here), everything pending goes with the project.
    {Nothing, Command::Open, Kept, NotCommitted, Nothing, ""},
    {RefusedNumber, Command::Open, Kept, NotCommitted, Nothing, ""},
    {UndividedLayers, Command::Open, Kept, NotCommitted, Nothing, ""},
    {Copy, Command::Open, Kept, NotCommitted, Nothing, ""},
    {Insertion, Command::Open, Kept, NotCommitted, Nothing, ""},
    {CopyAndInsertion, Command::Open, Kept, NotCommitted, Nothing, ""},
    {Discarded, Command::Open, Kept, NotCommitted, Nothing, ""},
    {Nothing, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {RefusedNumber, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {UndividedLayers, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {Copy, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {Insertion, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {CopyAndInsertion, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {Discarded, Command::NewProject, Kept, NotCommitted, Nothing, "as Open"},
    {Nothing, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},
    {RefusedNumber, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},
    {UndividedLayers, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},
    {Copy, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},
    {Insertion, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},
    {CopyAndInsertion, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},
    {Discarded, Command::Exit, Kept, NotCommitted, Nothing, "as Open; the program ends"},

    // Deleting the open borehole: the editor moves on to the next part without committing the borehole that goes;
    // a copy of it waiting for its number is no part of it and is registered and committed first.
    {Nothing, Command::DeleteBorehole, Kept, NotCommitted, Nothing, ""},
    {RefusedNumber, Command::DeleteBorehole, Kept, Untouched, RefusedNumber, "no borehole open: nothing"},
    {UndividedLayers, Command::DeleteBorehole, Kept, Untouched, UndividedLayers, "no borehole open: nothing"},
    {Copy, Command::DeleteBorehole, Registered, Committed, Nothing,
     "the copy is saved with the source's data, then the source goes"},
    {Insertion, Command::DeleteBorehole, Kept, NotCommitted, Nothing, "the insertion goes with the borehole"},
    {CopyAndInsertion, Command::DeleteBorehole, Registered, Committed, Nothing,
     "the copy registered, its insertion completed, the copy committed, then the source goes"},
    {Discarded, Command::DeleteBorehole, Kept, Untouched, Discarded, "no borehole open: nothing"},

    // Moving the open borehole in the list changes the order only: whatever is pending stays as it is.
    {Nothing, Command::MoveBorehole, Kept, Untouched, Nothing, ""},
    {RefusedNumber, Command::MoveBorehole, Kept, Untouched, RefusedNumber, "no borehole open: nothing"},
    {UndividedLayers, Command::MoveBorehole, Kept, Untouched, UndividedLayers, "no borehole open: nothing"},
    {Copy, Command::MoveBorehole, Kept, Untouched, Copy, "the source moves, its copy still waits"},
    {Insertion, Command::MoveBorehole, Kept, Untouched, Insertion, ""},
    {CopyAndInsertion, Command::MoveBorehole, Kept, Untouched, CopyAndInsertion, ""},
    {Discarded, Command::MoveBorehole, Kept, Untouched, Discarded, "no borehole open: nothing"},

    // The layer commands edit the open document only: a copy waiting for its number keeps waiting; a pending
    // insertion is completed before the next insertion or a deletion.
    {Nothing, Command::InsertLayer, Kept, Untouched, Insertion, ""},
    {RefusedNumber, Command::InsertLayer, Kept, Untouched, RefusedNumber, "not in the new-borehole part"},
    {UndividedLayers, Command::InsertLayer, Kept, Untouched, UndividedLayers, "not in the new-borehole part"},
    {Copy, Command::InsertLayer, Kept, Untouched, CopyAndInsertion, "the source is not touched"},
    {Insertion, Command::InsertLayer, Kept, Untouched, Insertion, "the first completed, the second pending"},
    {CopyAndInsertion, Command::InsertLayer, Kept, Untouched, CopyAndInsertion, ""},
    {Discarded, Command::InsertLayer, Kept, Untouched, Discarded, "not in the new-borehole part"},
    {Nothing, Command::DeleteLayer, Kept, Untouched, Nothing, ""},
    {RefusedNumber, Command::DeleteLayer, Kept, Untouched, RefusedNumber, "not in the new-borehole part"},
    {UndividedLayers, Command::DeleteLayer, Kept, Untouched, UndividedLayers, "not in the new-borehole part"},
    {Copy, Command::DeleteLayer, Kept, Untouched, Copy, "the source is not touched"},
    {Insertion, Command::DeleteLayer, Kept, Untouched, Nothing, "the insertion completed first"},
    {CopyAndInsertion, Command::DeleteLayer, Kept, Untouched, Copy, "the insertion completed first"},
    {Discarded, Command::DeleteLayer, Kept, Untouched, Discarded, "not in the new-borehole part"},

    // 输入新孔: from another part it is the switch to the new-borehole part; in it, the typed entry is committed
    // (registered when complete) and the part reopened empty.
    {Nothing, Command::NewBorehole, Kept, Committed, Nothing, "as the part switch"},
    {RefusedNumber, Command::NewBorehole, Registered, Refused, Nothing, "as the part switch"},
    {UndividedLayers, Command::NewBorehole, Kept, Refused, UndividedLayers, "岩性分层未完整输入！"},
    {Copy, Command::NewBorehole, Registered, Committed, Nothing, "as the part switch"},
    {Insertion, Command::NewBorehole, Kept, Committed, Nothing, "as the part switch"},
    {CopyAndInsertion, Command::NewBorehole, Registered, Committed, Nothing, "as the part switch"},
    {Discarded, Command::NewBorehole, Kept, NotCommitted, Nothing,
     "the number asked for again as at Save; 取消: the part reopened empty"},

    // 整孔复制: a copy waiting for its number is registered first (a number refused keeps it waiting, and the
    // commit then asks as Save does); the open borehole is committed and a copy of it starts
    // ("请输入复制后的新孔号！").
    {Nothing, Command::Copy, Kept, Committed, Copy, ""},
    {RefusedNumber, Command::Copy, Kept, Untouched, RefusedNumber, "no borehole open: nothing"},
    {UndividedLayers, Command::Copy, Kept, Untouched, UndividedLayers, "no borehole open: nothing"},
    {Copy, Command::Copy, Registered, Committed, Copy, "the copy committed; a copy of it starts"},
    {Insertion, Command::Copy, Kept, Committed, Copy, "the insertion completed before the commit"},
    {CopyAndInsertion, Command::Copy, Registered, Committed, Copy,
     "the copy registered, its insertion completed, the copy committed; a copy of it starts"},
    {Discarded, Command::Copy, Kept, Untouched, Discarded, "no borehole open: nothing"},

    // Merging works on two files, never on the open project: nothing pending is touched.
    {Nothing, Command::Merge, Kept, Untouched, Nothing, ""},
    {RefusedNumber, Command::Merge, Kept, Untouched, RefusedNumber, ""},
    {UndividedLayers, Command::Merge, Kept, Untouched, UndividedLayers, ""},
    {Copy, Command::Merge, Kept, Untouched, Copy, ""},
    {Insertion, Command::Merge, Kept, Untouched, Insertion, ""},
    {CopyAndInsertion, Command::Merge, Kept, Untouched, CopyAndInsertion, ""},
    {Discarded, Command::Merge, Kept, Untouched, Discarded, ""},
};

// The row for `pending` and `command`; every pair has exactly one.
constexpr const Rule* rule(Pending pending, Command command)
{
    for (const Rule& r : rules)
        if (r.pending == pending && r.command == command)
            return &r;
    return nullptr;
}

// Whether `p` holds a copy waiting for its number, a layer insertion, or a new borehole's entry (the states whose
// document is the new-borehole part).
constexpr bool hasCopy(Pending p)
{
    return p == Pending::Copy || p == Pending::CopyAndInsertion;
}
constexpr bool hasInsertion(Pending p)
{
    return p == Pending::Insertion || p == Pending::CopyAndInsertion;
}
constexpr bool inNewBoreholePart(Pending p)
{
    return p == Pending::RefusedNumber || p == Pending::UndividedLayers || p == Pending::Discarded;
}

// What is pending in `p`, as the table names it.
inline Pending pendingof(const PendingEntry& p)
{
    const bool insertion = p.layerInsert() > 0;
    if (p.isCopy())
        return insertion ? Pending::CopyAndInsertion : Pending::Copy;
    if (p.discarded())
        return Pending::Discarded;
    if (p.numberPending())
        return Pending::RefusedNumber;
    if (p.layersUndivided())
        return Pending::UndividedLayers;
    return insertion ? Pending::Insertion : Pending::Nothing;
}

} // namespace pendingcontract
