#pragma once
// The entry in the editor that is not settled yet: a new borehole whose number or layers are still to be settled,
// a whole-borehole copy waiting for a number of its own, a layer insertion or deletion whose per-layer blocks are
// still to follow the depth list, or an entry the user gave up. At most one is pending at a time; each kind carries
// what settling it needs. It belongs to the document in the editor: loading another part or project drops it.

#include <QString>

#include <variant>

class PendingEntry {
public:
    // A new borehole typed into the new-borehole part.
    struct NewBorehole {
        bool numberRefused = false;   // its number was refused and the user corrects it
        bool layersUndivided = false; // fewer than two depths were typed: its layers are still to be divided
    };
    // A whole-borehole copy whose document still carries its source's number.
    struct Copy {
        QString sourceNumber;
    };
    // A depth line opened below depth line `depthLine` of the depth list; the blocks have no separator for it yet.
    struct LayerInsert {
        int depthLine = 0;
    };
    // Depth line `depthLine` removed from the depth list; its separators are still in the blocks.
    struct LayerDelete {
        int depthLine = 0;
    };
    // An entry the user gave up after its number was refused: the next part switch does not commit the editor.
    struct Discarded {};

    using State = std::variant<std::monostate, NewBorehole, Copy, LayerInsert, LayerDelete, Discarded>;

    const State& state() const { return m_state; }
    bool isNone() const { return std::holds_alternative<std::monostate>(m_state); }

    // A borehole number waits to be settled: a new borehole's refused number, or a copy's.
    bool numberPending() const
    {
        if (const auto* entry = std::get_if<NewBorehole>(&m_state))
            return entry->numberRefused;
        return std::holds_alternative<Copy>(m_state);
    }
    const Copy* copy() const { return std::get_if<Copy>(&m_state); }
    bool isCopy() const { return copy() != nullptr; }
    bool layersUndivided() const
    {
        const auto* entry = std::get_if<NewBorehole>(&m_state);
        return entry && entry->layersUndivided;
    }
    // The depth line of a pending layer insertion or deletion; 0 when there is none.
    int layerInsert() const
    {
        const auto* entry = std::get_if<LayerInsert>(&m_state);
        return entry ? entry->depthLine : 0;
    }
    int layerDelete() const
    {
        const auto* entry = std::get_if<LayerDelete>(&m_state);
        return entry ? entry->depthLine : 0;
    }
    bool discarded() const { return std::holds_alternative<Discarded>(m_state); }

    // Since the new-borehole part or the sections were shown, the user has typed in them. Whether there is anything
    // to commit there at all.
    bool typed() const { return m_typed; }
    void setTyped(bool typed) { m_typed = typed; }

    void clear() { m_state = std::monostate{}; }
    // Everything dropped, the typing mark too: the project or the document is given up.
    void reset()
    {
        clear();
        m_typed = false;
    }
    void startCopy(const QString& sourceNumber) { m_state = Copy{sourceNumber}; }
    // A new borehole's number is refused and the user corrects it. A copy stays a copy.
    void refuseNumber()
    {
        if (isCopy())
            return;
        m_state = NewBorehole{true, false};
    }
    // A new borehole has fewer than two depths.
    void divideLayers() { m_state = NewBorehole{false, true}; }
    void insertLayer(int depthLine) { m_state = LayerInsert{depthLine}; }
    void deleteLayer(int depthLine) { m_state = LayerDelete{depthLine}; }
    void discard() { m_state = Discarded{}; }
    // A new borehole's number is no longer waiting: the refusal has been answered or the entry has gone on.
    void dropNumber()
    {
        if (auto* entry = std::get_if<NewBorehole>(&m_state)) {
            entry->numberRefused = false;
            if (!entry->layersUndivided)
                clear();
        }
    }
    // A new borehole's layers are no longer waiting to be divided.
    void dropLayers()
    {
        if (auto* entry = std::get_if<NewBorehole>(&m_state)) {
            entry->layersUndivided = false;
            if (!entry->numberRefused)
                clear();
        }
    }
    // A layer insertion or deletion completed or given up.
    void dropLayerEdit()
    {
        if (std::holds_alternative<LayerInsert>(m_state) || std::holds_alternative<LayerDelete>(m_state))
            clear();
    }
    // A copy given up, or registered.
    void dropCopy()
    {
        if (isCopy())
            clear();
    }
    // The discarded entry's document has been replaced: the next switch commits the editor again.
    void dropDiscarded()
    {
        if (discarded())
            clear();
    }

private:
    State m_state;
    bool m_typed = false;
};
