// The user's own edits: each is refused, and reported, when it would change a protected label.

#include "platform/richtextbox.h"
#include "platform/richtextboxinternal.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

using richtextboxdetail::isRed;

// --- Edits made by the user ---------------------------------------------------------------------------------

bool RichTextBox::refuse(Refusal why)
{
    emit editRefused(why);
    return false;
}

bool RichTextBox::isGuarded(int qtStart, int qtEnd) const
{
    if (!m_lineGuard)
        return false;
    const int first = m_document->findBlock(qtStart).blockNumber();
    const int last = m_document->findBlock(qtEnd).blockNumber();
    return !m_lineGuard(std::max(first, 0), std::max(last, first));
}

bool RichTextBox::isLineBreakGuarded(int qtPosition) const
{
    if (!m_lineBreakGuard)
        return false;
    const int line = std::max(m_document->findBlock(qtPosition).blockNumber(), 0);
    return !m_lineBreakGuard(line, line);
}

bool RichTextBox::userMayEdit() const
{
    return !m_locked && m_enabled;
}

bool RichTextBox::isAboveFirstLabel(int qtPosition) const
{
    if (!m_belowFirstLabel)
        return false;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().length() > 0 && isRed(it.fragment().charFormat()))
                return qtPosition < block.position();
    }
    return false;
}

std::optional<int> RichTextBox::trailingLineStart() const
{
    const QTextBlock last = m_document->lastBlock();
    if (!last.isValid() || last.length() > 1 || last.position() == 0)
        return std::nullopt;
    return last.position();
}

bool RichTextBox::isOnTrailingLine(int position) const
{
    const std::optional<int> trailing = trailingLineStart();
    return trailing && toQtPosition(position) >= *trailing;
}

std::optional<QTextCursor> RichTextBox::userEditCursor(const QTextCursor& cursor) const
{
    const std::optional<int> trailing = trailingLineStart();
    if (m_trailingLine == TrailingLine::Free || !trailing || cursor.selectionEnd() < *trailing)
        return cursor;
    const int lastLineEnd = *trailing - 1;
    QTextCursor c(m_document);
    if (cursor.selectionStart() < *trailing) {
        c.setPosition(cursor.selectionStart());
        c.setPosition(std::max(cursor.selectionStart(), lastLineEnd), QTextCursor::KeepAnchor);
        return c;
    }
    if (m_trailingLine == TrailingLine::Closed)
        return std::nullopt;
    c.setPosition(lastLineEnd);
    return c;
}

void RichTextBox::userPlacedCaret()
{
    if (!m_view || m_trailingLine != TrailingLine::JoinsLastLine)
        return;
    QTextCursor c = m_view->textCursor();
    const std::optional<int> trailing = trailingLineStart();
    if (c.hasSelection() || !trailing || c.position() < *trailing)
        return;
    c.setPosition(*trailing - 1);
    m_view->setTextCursor(c);
}

bool RichTextBox::userInsert(const QString& text)
{
    if (!userMayEdit())
        return refuse(Refusal::Locked);
    const QTextCursor typedAt = cursor();
    std::optional<QTextCursor> kept = userEditCursor(typedAt);
    if (!kept)
        return refuse(Refusal::TrailingLine);
    QTextCursor c = *kept;
    if (isAboveFirstLabel(c.selectionStart()))
        return refuse(Refusal::AboveFirstLabel);
    if (isGuarded(c.selectionStart(), c.selectionEnd()))
        return refuse(Refusal::GuardedLine);
    if ((text.contains(u'\r') || text.contains(u'\n')) && isLineBreakGuarded(c.selectionStart()))
        return refuse(Refusal::LineBreak);
    if (text.contains(u'\t') && isLineBreakGuarded(c.selectionStart()))
        return refuse(Refusal::Tab);
    QTextCharFormat format = insertionFormat(c);
    // The format chosen for the next character at the caret (the typing font) goes with the text moved up.
    if (c.position() != typedAt.position())
        if (const auto pending = pendingFormat(typedAt))
            format.merge(*pending);
    if (m_protectLabels) {
        // Text that would come out red would become part of a label.
        if (c.hasSelection() ? rangeHasRed(c.selectionStart(), c.selectionEnd()) : isRed(format))
            return refuse(Refusal::Label);
    }
    EditScope scope(*this);
    replaceRange(c, text, format);
    setCursor(c);
    m_pending.reset();
    return true;
}

namespace {

// One character before or after a Qt position, a surrogate pair counting as one.
int previousCharacter(const QTextDocument& document, int q)
{
    if (q >= 2 && document.characterAt(q - 1).isLowSurrogate() && document.characterAt(q - 2).isHighSurrogate())
        return q - 2;
    return q - 1;
}

int nextCharacter(const QTextDocument& document, int q)
{
    if (document.characterAt(q).isHighSurrogate() && document.characterAt(q + 1).isLowSurrogate())
        return q + 2;
    return q + 1;
}

} // namespace

bool RichTextBox::userBackspace()
{
    if (!userMayEdit())
        return refuse(Refusal::Locked);
    const QTextCursor c = cursor();
    if (c.hasSelection())
        return userRemoveSelection();
    if (c.position() == 0)
        return true;
    return userRemove(fromQtPosition(previousCharacter(*m_document, c.position())),
                      fromQtPosition(c.position()) - fromQtPosition(previousCharacter(*m_document, c.position())));
}

bool RichTextBox::userDelete()
{
    if (!userMayEdit())
        return refuse(Refusal::Locked);
    const QTextCursor c = cursor();
    if (c.hasSelection())
        return userRemoveSelection();
    const int q = c.position();
    if (q >= m_document->characterCount() - 1)
        return true;
    const int next = nextCharacter(*m_document, q);
    return userRemove(fromQtPosition(q), fromQtPosition(next) - fromQtPosition(q));
}

bool RichTextBox::userRemoveSelection()
{
    const QTextCursor c = cursor();
    const int start = fromQtPosition(c.selectionStart());
    return userRemove(start, fromQtPosition(c.selectionEnd()) - start);
}

bool RichTextBox::userRemove(int start, int length)
{
    if (!userMayEdit())
        return refuse(Refusal::Locked);
    if (start < 0 || length < 0)
        throw PositionError("userRemove: negative position");
    const int qtStart = toQtPosition(start);
    const int qtEnd = toQtPosition(int(std::min<qint64>(qint64(start) + length, textLength())));
    if (qtStart >= qtEnd)
        return true;
    if (m_protectLabels && rangeHasRed(qtStart, qtEnd))
        return refuse(Refusal::Label);
    if (isGuarded(qtStart, qtEnd))
        return refuse(Refusal::GuardedLine);
    EditScope scope(*this);
    QTextCursor c = cursor();
    c.setPosition(qtStart);
    c.setPosition(qtEnd, QTextCursor::KeepAnchor);
    replaceRange(c, QString(), QTextCharFormat());
    setCursor(c);
    m_pending.reset();
    return true;
}

bool RichTextBox::acceptsMoveTo(int target) const
{
    return !moveRefusal(target);
}

bool RichTextBox::userDragOver(int target)
{
    const std::optional<Refusal> why = moveRefusal(target);
    const bool told = m_dragRefusal == why;
    m_dragRefusal = why;
    if (why && !told)
        emit editRefused(*why);
    return !why;
}

std::optional<RichTextBox::Refusal> RichTextBox::moveRefusal(int target) const
{
    if (!userMayEdit() || target < 0)
        return Refusal::Locked;
    const QTextCursor selection = cursor();
    QTextCursor drop(m_document);
    drop.setPosition(toQtPosition(target));
    if (selection.hasSelection()) {
        const std::optional<QTextCursor> kept = userEditCursor(drop);
        if (!kept)
            return Refusal::TrailingLine;
        drop = *kept;
    }
    if (!selection.hasSelection())
        return std::nullopt;
    if (isAboveFirstLabel(drop.position()))
        return Refusal::AboveFirstLabel;
    // The text leaves its lines and arrives on the drop point's: both must be the user's.
    if (isGuarded(selection.selectionStart(), selection.selectionEnd())
        || isGuarded(drop.position(), drop.position()))
        return Refusal::GuardedLine;
    // Moved text that holds a line break splits the drop point's line in two.
    if (selection.selectedText().contains(QChar::ParagraphSeparator) && isLineBreakGuarded(drop.position()))
        return Refusal::LineBreak;
    if (selection.selectedText().contains(u'\t') && isLineBreakGuarded(drop.position()))
        return Refusal::Tab;
    if (m_protectLabels
        && (rangeHasRed(selection.selectionStart(), selection.selectionEnd()) || isRed(insertionFormat(drop))))
        return Refusal::Label;
    return std::nullopt;
}

bool RichTextBox::userMoveSelection(int target)
{
    if (!userMayEdit())
        return refuse(Refusal::Locked);
    if (target < 0)
        throw PositionError("userMoveSelection: negative target");
    const QTextCursor selection = cursor();
    if (!selection.hasSelection())
        return true;
    const int from = selection.selectionStart();
    const int to = selection.selectionEnd();
    QTextCursor dropAt(m_document);
    dropAt.setPosition(toQtPosition(target));
    const int at = userEditCursor(dropAt).value_or(dropAt).position();
    if (at >= from && at <= to)
        return true;
    if (const std::optional<Refusal> why = moveRefusal(target))
        return refuse(*why);

    const quint64 before = m_generation;
    placeCaret(at);
    emit oleSetData();
    if (m_generation != before) // the handler changed the text: the drop no longer fits it
        return false;

    EditScope scope(*this);
    QTextCursor source(m_document);
    source.setPosition(from);
    source.setPosition(to, QTextCursor::KeepAnchor);
    const QTextDocumentFragment fragment(source);
    source.beginEditBlock();
    source.removeSelectedText();
    const int insertAt = at > to ? at - (to - from) : at;
    QTextCursor insert(m_document);
    insert.setPosition(insertAt);
    insert.insertFragment(fragment);
    source.endEditBlock();
    m_textEdited = true;
    QTextCursor dropped(m_document);
    dropped.setPosition(insertAt);
    dropped.setPosition(insert.position(), QTextCursor::KeepAnchor);
    setCursor(dropped);
    m_pending.reset();
    return true;
}
