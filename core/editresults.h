#pragma once
// What became of an editing operation. Every operation that can be refused or can fail says so in its result, and
// its caller branches on that result; whatever was to be said to the user has been said by the time it returns.

// A commit of the part in the editor.
enum class CommitResult {
    Committed, // the part's text is in its slot (or there was nothing to commit)
    Refused,   // the committer has said why and placed the caret; the part stays open
};

// Opening a project file.
enum class OpenResult {
    Opened,    // the project's overview is open in the editor
    NotOpened, // the file was not opened (the reason has been shown); the project open before stays
};

// A switch to another part.
enum class SwitchResult {
    Switched,        // the chosen part is open in the editor
    AlreadyOpen,     // the chosen part was the open one, or a selection the program made itself: nothing happened
    RefusedByCommit, // the open part's commit was refused: it stays open with its message shown and its caret placed
    Unavailable,     // the chosen part could not be shown, or the open part not cached: reported, the open part stays
    CopyPending,     // a pending borehole copy's number is being corrected: nothing switched
};

// What became of a save. Every outcome but `Saved` left the project file, the settings file and the recent list
// as they were, and whatever was to be said has been said: a command that needs the saved file simply stops.
enum class SaveResult {
    Saved,           // the project file was written (a settings file that could not be written was reported)
    RefusedByCommit, // the part in the editor was not committed: its message is shown and its caret placed
    Cancelled,       // no file was chosen, or the user declined a question of the save
    WriteFailed,     // the project file could not be written: reported, the old file unchanged
};

// Settling the number of a pending new borehole or borehole copy.
enum class RegistrationResult {
    Registered,      // the borehole is a part of the project now, open in the editor
    Unchanged,       // there was no number line to read: nothing changed
    Correcting,      // the number was refused and the user corrects it: the borehole stays pending
    Discarded,       // a new borehole's number was refused and the user gave the entry up: the editor's document is
                     // not committed
    CopyReverted,    // the number was refused and the user gave up: a copy ends with what was typed for it, the
                     // source is back in the editor as committed, and nothing is left to settle (also without a
                     // copy, when the number was the open borehole's own)
    LayersUndivided, // a new borehole with fewer than two depths: its layers are still to be divided
};

// The registration step of a whole-borehole copy.
enum class CopyResult {
    Registered, // the copy is a part of its own, open in the editor
    Pending,    // its number is missing or used: the user was told, the copy waits for another number
    Unchanged,  // there was no number line to read: nothing changed
};

// Completing a layer insertion or deletion in the per-layer blocks.
enum class LayerEditResult {
    Done,        // every block follows the depth list again
    NotPending,  // there was no insertion or deletion to complete
    OutOfShape,  // the depth list and the blocks do not agree: nothing was changed
};
