#pragma once
// The rich-text box the program's editing code is written against: the editor, the side panel, the hidden work
// boxes and the knowledge-base pane. It keeps the rules the program's algorithms count on, over a QTextDocument and
// without any widget; a RichTextEdit (platform/richtextedit.h) may be attached to show it and to hand it the user's
// keys, mouse and drops.
//
// Positions. Every position and length is counted in the box's plain text (text()), from 0, in which every line
// break is the two characters CR LF. Internally the document has one separator per line, so a position converts as
// crlf = qt + blockNumber. A position between the CR and the LF of a line break counts as the end of that line: the
// caret, an insertion and either end of a selection placed there stand before the CR. The box still reports the
// position as it was set (setSelStart(p) then selStart() gives p back, so a walk of one character at a time passes
// over a line break) until the text changes or the selection is changed otherwise (by the user, or by an edit). Positions beyond the end of the text stand for the
// end; negative positions and lengths throw PositionError, the error the program's procedures end at.
//
// Colours. The colour at an empty selection, which is also the format the next inserted text takes, is that of the
// character at the caret when the caret is at the start of a line (or of the text) and of the character before
// the caret elsewhere. The character at the start of an empty line is its own line break; on an empty last line it
// is the line break before it. A selection reports a colour only when every one of its characters, line breaks
// included, has it. Text without a colour of its own is black.
//
// Protected labels. While protectsLabels() is on (the default), the user cannot change red text, RGB(255, 0, 0),
// through the view: typing, Backspace, Delete, cut, paste and drops that would remove a red character, or that
// would insert text that comes out red (where the colour at the caret is red: inside a label, right after a label's
// last character, before a label at a line start), are refused. The program's own calls are never refused. The
// knowledge-base pane switches the protection off.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextCursor>
#include <functional>
#include <optional>
#include <stdexcept>

class QTextDocument;
class RichTextEdit;

// Key codes and shift states of the key events, as the program's key rules name them.
namespace vbkey {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
// '0'..'9' are 48..57 and 'A'..'Z' 65..90; the keypad digits 96..105.
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112; // F1..F24 are 112..135

// The keys that move the caret and change no text.
inline constexpr int navigationKeys[] = {Left, Right, Up, Down, Home, End, PageUp, PageDown};
constexpr bool isNavigation(int code)
{
    for (const int key : navigationKeys)
        if (key == code)
            return true;
    return false;
}

inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;

inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MiddleButton = 4;
} // namespace vbkey

class RichTextBox : public QObject {
    Q_OBJECT
public:
    // A negative position or length.
    class PositionError : public std::out_of_range {
    public:
        using std::out_of_range::out_of_range;
    };

    // KeyDown and KeyUp. A KeyDown handler may rewrite keyCode (the view then does what the new key does: Delete
    // rewritten to Right only moves the caret) or cancel the key; the shift state is the vbkey masks.
    struct KeyEvent {
        int keyCode = 0;
        int shift = 0;
        void cancel() { keyCode = 0; }
        bool cancelled() const { return keyCode == 0; }
    };
    // KeyPress, for character keys only (Backspace 8, Enter 13, Tab 9, Esc 27, Ctrl+letter 1..26 included). A
    // handler may replace the character or cancel it. It is raised even when KeyDown rewrote or cancelled the key,
    // in the order the key rules expect, but then nothing is typed.
    struct KeyPressEvent {
        QChar key;
        void cancel() { key = QChar(); }
        bool cancelled() const { return key.isNull(); }
    };
    // MouseDown and MouseUp: button and shift as vbkey masks, pos in the view's pixels. MouseDown is raised after
    // the view has placed the caret at the click.
    struct MouseEvent {
        int button = 0;
        int shift = 0;
        QPoint pos;
    };

    enum class Direction { Forward, Backward };
    // Which characters upTo stops at and span runs over: those of the set, or those not in it.
    enum class Match { InSet, NotInSet };

    explicit RichTextBox(QObject* parent = nullptr);
    ~RichTextBox() override;

    QTextDocument* document() const { return m_document; }
    // The attached view, or nullptr for a hidden box.
    RichTextEdit* view() const { return m_view; }
    // Scrolls the attached view so that the line holding `position` is its first line (as far as the text
    // reaches); nothing without a view.
    void scrollLineToTop(int position);

    // --- Text -----------------------------------------------------------------------------------------------
    // The plain text, lines joined by CR LF (no line break after the last line).
    QString text() const;
    // Replaces the whole text (CR LF, CR or LF become line breaks) in the format at position 0; caret at 0.
    void setText(const QString& text);
    int textLength() const;
    int lineCount() const;
    // 0-based position of `what` in text() at or after `start`, or -1.
    int find(QStringView what, int start = 0, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // A line of text() (split at every CR LF, a lone CR or LF being text of the line), with its position in text()
    // and the number of red characters, RGB(255, 0, 0), at its start: label text.
    struct TextLine {
        QString text;
        int start = 0;
        int redPrefix = 0;
    };
    // Every line of text(), the last one after the last line break (empty when the text ends with one). Read in
    // one pass over the document and kept through its changes, text or format: an edit reads again only the lines
    // it touched, so the readers of one text share one reading, and an edit costs what it touched.
    QList<TextLine> textLines() const;

    // Position conversions between text() and the document (QTextDocument / QTextCursor positions).
    int toQtPosition(int position) const;
    int fromQtPosition(int qtPosition) const;

    // --- Selection ------------------------------------------------------------------------------------------
    int selStart() const;
    // Collapses the selection: the caret goes to `position` (the end when beyond it).
    void setSelStart(int position);
    int selLength() const;
    // Selects `length` characters from selStart() (up to the end of the text).
    void setSelLength(int length);
    void select(int start, int length);
    QString selText() const;
    // Replaces the selection by `text`, or inserts it at the caret; CR LF, CR and LF become line breaks. The text
    // takes the format at the insertion point (the first selected character's when text is selected); the caret
    // ends after it.
    void setSelText(const QString& text);

    // --- Format of the selection; nothing when the selection mixes values -----------------------------------
    // For an empty selection the getters report, and the setters change, the format the next insertion at the
    // caret takes, until the caret moves.
    std::optional<QColor> selColor() const;
    void setSelColor(const QColor& color);
    std::optional<QString> selFontName() const;
    void setSelFontName(const QString& family);
    std::optional<double> selFontSize() const;
    void setSelFontSize(double points);
    std::optional<bool> selBold() const;
    void setSelBold(bool bold);
    // Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter or Qt::AlignJustify of the lines the selection touches.
    std::optional<Qt::Alignment> selAlignment() const;
    void setSelAlignment(Qt::Alignment alignment);

    // --- Caret moves ----------------------------------------------------------------------------------------
    // Forward: the caret goes up to, not past, the first character at or after the selection start that is in the
    // set (Match::InSet) or not in it; the end of the text when there is none. Backward: the caret goes back to
    // just after the nearest such character before the selection start; 0 when there is none.
    void upTo(QStringView charset, Direction direction = Direction::Forward, Match match = Match::InSet);
    // Extends the selection over the run of characters in the set (or not in it) that follows its end (forward)
    // or precedes its start (backward). span(u"\r\n", Forward, NotInSet) at a line start selects the line.
    void span(QStringView charset, Direction direction = Direction::Forward, Match match = Match::InSet);

    // --- RTF ------------------------------------------------------------------------------------------------
    QByteArray textRtf() const;
    // Replaces the document; false (with `error`) when the RTF is malformed, with what could be read in the box.
    bool setTextRtf(const QByteArray& rtf, QString* error = nullptr);
    // The selection as RTF, formats kept, to be put into another box with setSelRtf.
    QByteArray selRtf() const;
    // Replaces the selection by the RTF piece, formats kept; the caret ends after it.
    bool setSelRtf(const QByteArray& rtf, QString* error = nullptr);
    // Load and save the document as an RTF file. A failure is reported (false, `error`): a file that cannot be read
    // leaves the box as it was; saving is atomic, so a failed save leaves the old file whole.
    bool loadFile(const QString& path, QString* error = nullptr);
    bool saveFile(const QString& path, QString* error = nullptr) const;
    // Saves a page of a scratch folder that the program empties when it ends: atomic as saveFile, but not forced
    // to the disk (textfile::writeScratchBytes).
    bool saveScratchFile(const QString& path, QString* error = nullptr) const;

    // --- Control state (kept by a hidden box, applied to the view when there is one) ------------------------
    bool isVisible() const;
    void setVisible(bool visible);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Read-only for the user: the view shows and selects but refuses every edit. The program may still edit.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    void setFocus();
    bool hasFocus() const;
    bool protectsLabels() const { return m_protectLabels; }
    void setProtectsLabels(bool on) { m_protectLabels = on; }
    // While on, the user cannot put text above the line of the first label (the first red character): a reader
    // that finds every value under its label would show such text and never keep it. Off by default.
    bool keepsTextBelowFirstLabel() const { return m_belowFirstLabel; }
    void setKeepsTextBelowFirstLabel(bool on) { m_belowFirstLabel = on; }
    // The empty line after the text's last line break, where a text whose every line ends with a line break ends.
    // A reader that takes one value per line finds nothing there. Free (the default): the user may type there as
    // anywhere. JoinsLastLine: the line above is the last value and takes what the user puts there; the caret the
    // user places there (keys, mouse) stands at the end of that line, and typing, pasting and drops there go to the
    // end of that line (refused when it ends in a label). Closed: the user's typing, pasting and drops there are
    // refused; the caret may stand there. Under either, typing over a selection that reaches onto it keeps the last
    // line break.
    enum class TrailingLine { Free, JoinsLastLine, Closed };
    TrailingLine trailingLine() const { return m_trailingLine; }
    void setTrailingLine(TrailingLine rule) { m_trailingLine = rule; }
    // Whether `position` stands on that empty line after the last line break (false when the last line holds text).
    bool isOnTrailingLine(int position) const;
    // Lines whose text the program works out itself: the owner's guard is asked before each user edit, with the
    // first and last line (from 0) the edit touches, and says whether the user may change them. Text typed on such
    // a line would be shown and never kept. Without a guard (the default) every line is the user's.
    using LineGuard = std::function<bool(int firstLine, int lastLine)>;
    void setLineGuard(LineGuard guard) { m_lineGuard = std::move(guard); }
    // Lines that the program reads by their place: a line break put there (text dropped or inserted holding one)
    // would move every line under it into another line's place. Asked as the line guard is, with the line the text
    // would arrive on, before each user edit that puts in a line break. Without it a line break goes anywhere. A
    // tab character is kept off the same lines: a value holds one line of plain text, and the tab would be saved
    // in it.
    void setLineBreakGuard(LineGuard guard) { m_lineBreakGuard = std::move(guard); }

    // Why a user edit was refused, as editRefused() tells it.
    enum class Refusal {
        Locked,          // the box is locked or disabled
        Label,           // the edit would change a protected label
        AboveFirstLabel, // the text would stand above the first label's line
        TrailingLine,    // the text would stand on the closed empty line after the last line break
        GuardedLine,     // the edit would change a line the guard keeps
        LineBreak,       // the edit would put a line break on a line the line-break guard keeps in place
        Tab,             // the edit would put a tab character on such a line
    };
    Q_ENUM(Refusal)

    // --- Edits made by the user (the view calls these; tests may too) ---------------------------------------
    // Each returns false, changes nothing and raises editRefused() when the box is locked or disabled or the edit
    // would change a protected label or a guarded line, or put text where the rules above keep it out.
    // Typing, pasting and input-method text: replaces the selection or inserts at the caret.
    bool userInsert(const QString& text);
    bool userBackspace();
    bool userDelete();
    // Cut and Delete of the selection.
    bool userRemoveSelection();
    // Removes [start, start + length) (the view's word and line deletions).
    bool userRemove(int start, int length);
    // Drop of the selected text at `target` (a position of the text before the move). Raises oleSetData() with the
    // caret at the drop point, then moves the text, formats kept, and leaves it selected. A drop into the selection
    // itself changes nothing.
    bool userMoveSelection(int target);
    // Whether a drop of the selected text at `target` would be taken (a drop into the selection itself is, and
    // changes nothing); the view shows a refused drop point as one that takes nothing.
    bool acceptsMoveTo(int target) const;
    // The pointer of a drag of the selected text is over `target`: whether a drop there would be taken. A drop point
    // that would be refused raises editRefused() with the reason as the pointer comes onto it (not again while the
    // reason stays the same), so that the user learns why before letting go; a refused drop never reaches
    // userMoveSelection().
    bool userDragOver(int target);

signals:
    // Handlers run at once, inside the event (direct connections, the default within the window thread); the key
    // handlers change the event they are given in place.
    //
    // The text changed: raised once per edit, also for edits made by code (setText, setSelText, loading).
    void change();
    void gotFocus();
    void lostFocus();
    void keyDown(RichTextBox::KeyEvent& event);
    void keyPress(RichTextBox::KeyPressEvent& event);
    void keyUp(RichTextBox::KeyEvent& event);
    void mouseDown(const RichTextBox::MouseEvent& event);
    void mouseUp(const RichTextBox::MouseEvent& event);
    // The user starts dragging the selected text (selText() is what is dragged).
    void oleStartDrag();
    // A drop asks for the dragged data; the caret stands at the drop point.
    void oleSetData();
    // A user edit was refused, and why.
    void editRefused(RichTextBox::Refusal why);

private:
    friend class RichTextEdit;
    class EditScope;

    // The selection: the view's, the box's own without a view, or the one the box holds for a view not shown.
    QTextCursor cursor() const;
    void setCursor(const QTextCursor& cursor);
    // Whether a selection placed now is held for the view instead of given to it.
    bool holdsSelection() const;
    // Places the selection [start, start + length) of text(); held while the view is not shown.
    void placeSelection(int start, int length);
    // Gives the view the selection the box held while it was not shown; the view scrolls to it.
    void handOverSelection();
    void attachView(RichTextEdit* view);
    void detachView(RichTextEdit* view);
    void onContentsChanged();
    // Drops the box's own empty layout, so that a view attaching lays the document out with the real one.
    void makeRoomForViewLayout();
    // A document replaced while its view is not shown is not laid out until the view is shown or handed input:
    // the layout of the old document is worthless, and laying out the new one at once would measure every line of
    // a page nobody sees yet (a hidden view lays all of it out as soon as the caret is placed). When the view needs
    // it, the layout starts from the top and goes as far as the view shows and the caret stands. The selection held
    // meanwhile goes to the view then too.
    void resumeLayout();
    // The view was shown: the layout resumes, and the selection held goes to the view once the events waiting have
    // been handled (before its first paint), unless it has been hidden again by then: the program shows the view
    // for a moment in the middle of a command (a commit), and its caret is then seen by nobody.
    void viewShown();
    // Keeps the kept lines through an edit of the document (Qt positions): only the lines of the blocks the edit
    // touched are read again, the later ones move.
    void onContentsChange(int qtPosition, int charsRemoved, int charsAdded);
    bool patchLines(int qtPosition, int charsRemoved, int charsAdded) const;
    void onViewCursorMoved();

    QTextCharFormat formatOfCharacter(int qtPosition) const;
    QTextCharFormat insertionFormat(const QTextCursor& cursor) const;
    bool rangeHasRed(int qtStart, int qtEnd) const;
    template <typename Key>
    auto commonValue(Key key) const -> std::optional<decltype(key(QTextCharFormat()))>;
    void mergeSelectionFormat(const QTextCharFormat& format);
    QString effectiveFamily(const QTextCharFormat& format) const;
    double effectiveSize(const QTextCharFormat& format) const;
    void replaceRange(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);
    bool refuse(Refusal why);
    bool userMayEdit() const;
    // Whether the guard keeps a line of the Qt range [qtStart, qtEnd].
    bool isGuarded(int qtStart, int qtEnd) const;
    // Whether the line-break guard keeps the line of Qt position `qtPosition` in place.
    bool isLineBreakGuarded(int qtPosition) const;
    // Why a drop of the selected text at `target` would be refused; nothing when it would be taken.
    std::optional<Refusal> moveRefusal(int target) const;
    // Whether text put in at Qt position `qtPosition` would stand above the first label's line.
    bool isAboveFirstLabel(int qtPosition) const;
    // The Qt position of the empty line after the last line break; nothing when the last line holds text or the
    // text is one line.
    std::optional<int> trailingLineStart() const;
    // Where the user's edit of `cursor` takes place under the trailing-line rule: the cursor itself, its selection
    // stopped before the last line break, or moved to the end of the last line; nothing when the rule refuses it.
    std::optional<QTextCursor> userEditCursor(const QTextCursor& cursor) const;
    // After the user moved the view's caret (a key, the mouse): under JoinsLastLine a caret on the empty last line
    // goes to the end of the line above.
    void userPlacedCaret();
    void placeCaret(int qtPosition);

    QTextDocument* m_document = nullptr;
    RichTextEdit* m_view = nullptr; // detaches itself when destroyed
    // The selection of a box without a view, and the one held for a view that is not shown. A view moves its caret
    // through the page's layout, which lays the page out as far as the caret: a selection the program places while
    // nobody sees the view (a commit reading the page it is about to leave) is kept here instead, as positions
    // until something needs it as a cursor, and the view gets it when it is shown or handed input.
    mutable QTextCursor m_cursor;
    mutable bool m_holding = false;
    struct HeldPositions {
        int start = 0;
        int length = 0;
        quint64 generation = 0;
    };
    mutable std::optional<HeldPositions> m_heldPositions;
    bool heldPositionsValid() const { return m_heldPositions && m_heldPositions->generation == m_generation; }

    // The selection as the program set it, valid while the document and the cursor are unchanged; it keeps
    // positions between CR and LF that the document cannot hold.
    struct SetSelection {
        int qtAnchor = -1;
        int qtPosition = -1;
        int start = 0;
        int length = 0;
        quint64 generation = 0;
    };
    mutable SetSelection m_set;
    bool setSelectionValid(const QTextCursor& cursor) const;
    void rememberSelection(const QTextCursor& cursor, int start, int length) const;

    // Format changes made at an empty selection, for the next insertion at that caret.
    struct PendingFormat {
        QTextCharFormat format;
        int qtPosition = -1;
        quint64 generation = 0;
    };
    std::optional<PendingFormat> m_pending;
    std::optional<QTextCharFormat> pendingFormat(const QTextCursor& cursor) const;

    quint64 m_generation = 1;
    mutable QString m_textCache;
    mutable bool m_textValid = false;
    mutable QList<TextLine> m_linesCache;
    mutable bool m_linesValid = false;
    // The kept lines are one per block (no CR in the text, no frames), so an edit can be patched into them.
    mutable bool m_linesPerBlock = false;
    // The document's character count when the kept lines were last made true to it.
    mutable int m_linesCharacterCount = 0;
    // The edit that raised the coming contentsChanged has already been patched into the kept lines.
    bool m_linesPatched = false;
    int m_operationDepth = 0;
    bool m_placingCursor = false;
    bool m_layoutPaused = false;
    bool m_textEdited = false;

    bool m_visible = true;
    bool m_enabled = true;
    bool m_locked = false;
    bool m_protectLabels = true;
    bool m_belowFirstLabel = false;
    TrailingLine m_trailingLine = TrailingLine::Free;
    LineGuard m_lineGuard;
    LineGuard m_lineBreakGuard;
    // The reason last told for the drop point under a drag's pointer; nothing while the pointer is over a point that
    // takes the drop.
    std::optional<Refusal> m_dragRefusal;
};
