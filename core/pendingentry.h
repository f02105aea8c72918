#pragma once
// The entry in the editor that is not settled yet. It has two sides, each holding at most one thing:
//
// - the borehole entry: a new borehole whose number or layers are still to be settled, a whole-borehole copy
//   waiting for a number of its own, or a new borehole the user gave up (its document is not committed);
// - the layer edit: a layer insertion whose per-layer blocks are still to follow the depth list (or, for the
//   length of the deletion command only, a deletion).
//
// Both sides may be pending at once: a copy waiting for its number is a borehole document like any other, and the
// user may split or merge its layers before typing the number or after. Settling the number then leaves the layer
// edit for the document's next Enter, and completing the layer edit leaves the number waiting. A new borehole
// never has a layer edit beside it (the layer commands do not act in the new-borehole part). Each kind carries what
// settling it needs. Everything belongs to the document in the editor: loading another part or project drops it.
//
// What each command does with each pending state is the table in core/pendingcontract.h.

#include <QString>

#include <utility>
#include <variant>

class PendingEntry {
public:
    // A new borehole typed into the new-borehole part.
    struct NewBorehole {
        bool numberRefused = false;   // its number was refused and the user corrects it
        bool layersUndivided = false; // fewer than two depths were typed: its layers are still to be divided
    };
    // A whole-borehole copy whose document still carries its source's number. `sourceText` is the document's text
    // when the copy started (the source as committed), its number line left out: whatever differs from it was
    // typed for the copy, and goes with the copy when it is given up.
    struct Copy {
        QString sourceNumber;
        QString sourceText;
    };
    // A new borehole the user gave up after its number was refused: the next part switch does not commit the
    // editor. A copy given up leaves nothing of this kind: its source comes back into the editor as committed.
    struct Discarded {};
    using Entry = std::variant<std::monostate, NewBorehole, Copy, Discarded>;

    // A depth line opened below depth line `depthLine` of the depth list; the blocks have no separator for it yet.
    struct LayerInsert {
        int depthLine = 0;
    };
    // Depth line `depthLine` removed from the depth list; its separators are still in the blocks.
    struct LayerDelete {
        int depthLine = 0;
    };
    using LayerEdit = std::variant<std::monostate, LayerInsert, LayerDelete>;

    const Entry& entry() const { return m_entry; }
    const LayerEdit& layerEdit() const { return m_layerEdit; }
    bool isNone() const
    {
        return std::holds_alternative<std::monostate>(m_entry) && std::holds_alternative<std::monostate>(m_layerEdit);
    }

    // A borehole number waits to be settled: a new borehole's refused number, or a copy's.
    bool numberPending() const
    {
        if (const auto* entry = std::get_if<NewBorehole>(&m_entry))
            return entry->numberRefused;
        return std::holds_alternative<Copy>(m_entry);
    }
    const Copy* copy() const { return std::get_if<Copy>(&m_entry); }
    bool isCopy() const { return copy() != nullptr; }
    bool layersUndivided() const
    {
        const auto* entry = std::get_if<NewBorehole>(&m_entry);
        return entry && entry->layersUndivided;
    }
    // The depth line of a pending layer insertion or deletion; 0 when there is none.
    int layerInsert() const
    {
        const auto* edit = std::get_if<LayerInsert>(&m_layerEdit);
        return edit ? edit->depthLine : 0;
    }
    int layerDelete() const
    {
        const auto* edit = std::get_if<LayerDelete>(&m_layerEdit);
        return edit ? edit->depthLine : 0;
    }
    bool discarded() const { return std::holds_alternative<Discarded>(m_entry); }

    // Since the new-borehole part or the sections were shown, the user has typed in them. Whether there is anything
    // to commit there at all.
    bool typed() const { return m_typed; }
    void setTyped(bool typed) { m_typed = typed; }

    // Both sides dropped: the document's entry and its layer edit.
    void clear()
    {
        m_entry = std::monostate{};
        m_layerEdit = std::monostate{};
    }
    // Everything dropped, the typing mark too: the project or the document is given up.
    void reset()
    {
        clear();
        m_typed = false;
    }
    // The borehole entry settled (registered) or given up back to the open borehole; a layer edit of the document
    // stays for the document's next Enter.
    void dropEntry() { m_entry = std::monostate{}; }

    // A copy of `sourceNumber` starts, its document `sourceText` (number line left out). A copy of it already
    // waiting keeps the text it started from.
    void startCopy(const QString& sourceNumber, const QString& sourceText = QString())
    {
        if (const Copy* pending = copy(); pending && pending->sourceNumber == sourceNumber)
            return;
        m_entry = Copy{sourceNumber, sourceText};
    }
    // A new borehole's number is refused and the user corrects it. A copy stays a copy.
    void refuseNumber()
    {
        if (isCopy())
            return;
        m_entry = NewBorehole{true, false};
    }
    // A new borehole has fewer than two depths.
    void divideLayers() { m_entry = NewBorehole{false, true}; }
    // A layer edit of the open document; a copy waiting for its number stays waiting.
    void insertLayer(int depthLine) { m_layerEdit = LayerInsert{depthLine}; }
    void deleteLayer(int depthLine) { m_layerEdit = LayerDelete{depthLine}; }
    void discard() { m_entry = Discarded{}; }
    // A new borehole's number is no longer waiting: the refusal has been answered or the entry has gone on.
    void dropNumber()
    {
        if (auto* entry = std::get_if<NewBorehole>(&m_entry)) {
            entry->numberRefused = false;
            if (!entry->layersUndivided)
                dropEntry();
        }
    }
    // A new borehole's layers are no longer waiting to be divided.
    void dropLayers()
    {
        if (auto* entry = std::get_if<NewBorehole>(&m_entry)) {
            entry->layersUndivided = false;
            if (!entry->numberRefused)
                dropEntry();
        }
    }
    // A layer insertion or deletion completed or given up.
    void dropLayerEdit() { m_layerEdit = std::monostate{}; }
    // A copy given up, or registered.
    void dropCopy()
    {
        if (isCopy())
            dropEntry();
    }
    // The discarded entry's document has been replaced: the next switch commits the editor again.
    void dropDiscarded()
    {
        if (discarded())
            dropEntry();
    }

    // Everything as it was when a copy of the document was kept, for the document put back into the editor.
    void restore(Entry entry, LayerEdit layerEdit, bool typed)
    {
        m_entry = std::move(entry);
        m_layerEdit = layerEdit;
        m_typed = typed;
    }

private:
    Entry m_entry;
    LayerEdit m_layerEdit;
    bool m_typed = false;
};
