#include "platform/richtextbox.h"
#include "platform/richtextboxinternal.h"
#include "platform/crlf.h"

#include "platform/richtextedit.h"
#include "platform/rtf.h"
#include "platform/textfile.h"

#include <QFile>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>
#include <functional>
#include <vector>

using richtextboxdetail::colourOf;
using richtextboxdetail::isRed;
using richtextboxdetail::labelRed;

namespace {

// Text typed next to an image or another object takes the character format without the object.
QTextCharFormat withoutObject(QTextCharFormat format)
{
    format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(QTextFormat::ObjectIndex);
    format.clearProperty(QTextFormat::ImageName);
    format.clearProperty(QTextFormat::ImageWidth);
    format.clearProperty(QTextFormat::ImageHeight);
    return format;
}

Qt::Alignment horizontal(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Every format of the characters [qtStart, qtEnd), line separators included, in document order, until `visit`
// returns false.
template <typename Visit>
void forEachFormat(const QTextDocument& document, int qtStart, int qtEnd, Visit visit,
                   const std::function<QTextCharFormat(int)>& separatorFormat)
{
    for (QTextBlock block = document.findBlock(qtStart); block.isValid() && block.position() < qtEnd;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= qtStart)
                continue;
            if (fragment.position() >= qtEnd)
                break;
            if (!visit(fragment.charFormat()))
                return;
        }
        const int separator = block.position() + block.length() - 1;
        if (separator >= qtStart && separator < qtEnd && !visit(separatorFormat(separator)))
            return;
    }
}

// Whether the document's character formats are label red, looked at once per format: a document of a thousand
// lines has a handful of formats.
class RedFormats {
public:
    bool isRed(const QTextFragment& fragment)
    {
        const int index = fragment.charFormatIndex();
        if (index < 0)
            return richtextboxdetail::isRed(fragment.charFormat());
        if (std::size_t(index) >= m_known.size())
            m_known.resize(std::size_t(index) + 1, Unknown);
        if (m_known[std::size_t(index)] == Unknown)
            m_known[std::size_t(index)] = richtextboxdetail::isRed(fragment.charFormat()) ? Red : NotRed;
        return m_known[std::size_t(index)] == Red;
    }

private:
    enum Known : signed char { Unknown, Red, NotRed };
    std::vector<Known> m_known;
};

// A layout that lays nothing out. A document raises the detailed contentsChange only when it has a layout, but
// Qt's own lays the whole document out after every edit: a box without a view keeps this one.
class NoLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override {}
};

// Characters of red text in `block` from its character `offset` on.
int redRunFrom(const QTextBlock& block, int offset, RedFormats& formats)
{
    int run = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        int length = fragment.length();
        if (offset > 0) {
            const int fragmentStart = fragment.position() - block.position();
            const int fragmentEnd = fragmentStart + length;
            if (fragmentEnd <= offset)
                continue;
            length = fragmentEnd - std::max(fragmentStart, offset);
        }
        if (!formats.isRed(fragment))
            break;
        run += length;
    }
    return run;
}

} // namespace

RichTextBox::RichTextBox(QObject* parent) : QObject(parent), m_document(new QTextDocument(this))
{
    // The program's own keys (Ctrl+Z, Ctrl+Y) mean other things; nothing is ever undone.
    m_document->setUndoRedoEnabled(false);
    m_cursor = QTextCursor(m_document);
    // contentsChanged, not contentsChange: a document without a layout (a hidden box) raises only the former.
    connect(m_document, &QTextDocument::contentsChanged, this, &RichTextBox::onContentsChanged);
    // The detailed contentsChange, which lets the kept lines follow an edit, comes only from a document with a
    // layout; until a view attaches with its real one, the document has one that lays nothing out.
    connect(m_document, &QTextDocument::contentsChange, this, &RichTextBox::onContentsChange);
    m_document->setDocumentLayout(new NoLayout(m_document));
}

void RichTextBox::makeRoomForViewLayout()
{
    if (dynamic_cast<NoLayout*>(m_document->documentLayout()))
        m_document->setDocumentLayout(nullptr);
}

RichTextBox::~RichTextBox()
{
    if (m_view) {
        m_view->m_box = nullptr;
        m_view->setDocument(new QTextDocument(m_view));
    }
}

void RichTextBox::onContentsChange(int qtPosition, int charsRemoved, int charsAdded)
{
    m_linesPatched = m_linesValid && patchLines(qtPosition, charsRemoved, charsAdded);
    if (!m_linesPatched)
        m_linesValid = false;
}

bool RichTextBox::patchLines(int qtPosition, int charsRemoved, int charsAdded) const
{
    const int count = m_document->characterCount();
    // A change that does not account for the difference in length (a new layout announces the whole document as
    // added) is read again in full, as is a document that has become more than one block per line.
    if (!m_linesPerBlock || m_linesCharacterCount - charsRemoved + charsAdded != count || qtPosition < 0
        || !m_document->rootFrame()->childFrames().isEmpty())
        return false;
    // The kept line i starts at Qt position start - i (each earlier mark became CR LF). The lines touched are those
    // of the blocks holding the change's first and last character, the block mark after them included.
    auto qtStart = [this](qsizetype i) { return m_linesCache[i].start - int(i); };
    auto lineAt = [&](int qt) {
        const auto it = std::upper_bound(m_linesCache.cbegin(), m_linesCache.cend(), qt,
                                         [&](int q, const TextLine& line) {
                                             return q < line.start - int(&line - m_linesCache.constData());
                                         });
        return qsizetype(it - m_linesCache.cbegin()) - 1;
    };
    const qsizetype firstOld = std::max<qsizetype>(lineAt(qtPosition), 0);
    // The change's end is one character, at old position qtPosition + charsRemoved and new position qtPosition +
    // charsAdded; at the document's end, its last mark.
    const qsizetype lastOld
        = std::max(lineAt(std::min(qtPosition + charsRemoved, m_linesCharacterCount - 1)), firstOld);
    const QTextBlock first = m_document->findBlock(std::min(qtPosition, count - 1));
    const QTextBlock last = m_document->findBlock(std::min(qtPosition + charsAdded, count - 1));
    if (!first.isValid() || !last.isValid() || first.position() != qtStart(firstOld))
        return false;

    RedFormats formats;
    QList<TextLine> fresh;
    int qt = first.position();
    const int firstNumber = int(firstOld);
    for (QTextBlock b = first;; b = b.next()) {
        TextLine& line = fresh.emplaceBack();
        line.text = b.text();
        if (line.text.contains(u'\r'))
            return false;
        line.start = qt + firstNumber + int(fresh.size() - 1);
        if (!line.text.isEmpty())
            line.redPrefix = std::min(redRunFrom(b, 0, formats), int(line.text.size()));
        qt += b.length();
        if (b == last)
            break;
    }
    const int shift = (charsAdded - charsRemoved) + int(fresh.size() - (lastOld - firstOld + 1));
    for (qsizetype i = lastOld + 1; i < m_linesCache.size(); ++i)
        m_linesCache[i].start += shift;
    // An edit inside lines (typing, the usual case) keeps their number: they are replaced where they stand,
    // without moving every line behind them twice.
    if (fresh.size() != lastOld - firstOld + 1) {
        m_linesCache.remove(firstOld, lastOld - firstOld + 1);
        m_linesCache.insert(firstOld, fresh.size(), TextLine());
    }
    std::move(fresh.begin(), fresh.end(), m_linesCache.begin() + firstOld);
    m_linesCharacterCount = count;
    // The lines after the change must start where their blocks do, the whole must count the document's blocks.
    const qsizetype next = firstOld + fresh.size();
    return m_linesCache.size() == m_document->blockCount()
        && (next < m_linesCache.size() ? qtStart(next) == qt : qt == count);
}

void RichTextBox::onContentsChanged()
{
    ++m_generation;
    m_textValid = false;
    if (!m_linesPatched)
        m_linesValid = false;
    m_linesPatched = false;
    // Edits that did not come through the box (none expected from the view) still count as changes.
    if (m_operationDepth == 0)
        emit change();
}

QTextCursor RichTextBox::cursor() const
{
    if (!m_view)
        return m_cursor;
    if (!m_holding)
        return m_view->textCursor();
    if (m_heldPositions) {
        const HeldPositions held = *m_heldPositions;
        m_heldPositions.reset();
        if (held.generation != m_generation) {
            // The document was replaced under the positions (a page loaded, whose caret is placed next): the view's
            // own cursor followed the change.
            m_holding = false;
            return m_view->textCursor();
        }
        QTextCursor c(m_document);
        c.setPosition(toQtPosition(held.start));
        c.setPosition(toQtPosition(held.start + held.length), QTextCursor::KeepAnchor);
        m_cursor = c;
        rememberSelection(c, held.start, held.length);
    }
    return m_cursor;
}

void RichTextBox::setCursor(const QTextCursor& cursor)
{
    m_heldPositions.reset();
    if (!m_view) {
        m_cursor = cursor;
    } else if (holdsSelection()) {
        m_cursor = cursor;
        m_holding = true;
    } else {
        m_holding = false;
        const QScopedValueRollback<bool> placing(m_placingCursor, true);
        m_view->setTextCursor(cursor);
    }
}

bool RichTextBox::holdsSelection() const
{
    // While the layout waits for a page loaded into the hidden view, the view's caret goes through no layout: it
    // is placed at once, and the view's old caret, which could stand anywhere in the new page, is gone.
    return m_view && !m_view->isVisible() && !m_layoutPaused;
}

void RichTextBox::placeSelection(int start, int length)
{
    m_pending.reset();
    if (holdsSelection()) {
        m_holding = true;
        m_heldPositions = HeldPositions{start, length, m_generation};
        return;
    }
    QTextCursor c = cursor();
    c.setPosition(toQtPosition(start));
    if (length > 0)
        c.setPosition(toQtPosition(start + length), QTextCursor::KeepAnchor);
    setCursor(c);
    rememberSelection(c, start, length);
}

void RichTextBox::handOverSelection()
{
    if (!m_view || !m_holding)
        return;
    const QTextCursor c = cursor();
    if (!m_holding)
        return;
    m_holding = false;
    const QScopedValueRollback<bool> placing(m_placingCursor, true);
    m_view->setTextCursor(c);
}

void RichTextBox::onViewCursorMoved()
{
    // A caret the user placed forgets the selection as code set it and the format waiting at the old caret, even
    // when it lands on the same place.
    if (m_placingCursor)
        return;
    m_set = SetSelection{};
    m_pending.reset();
}

void RichTextBox::attachView(RichTextEdit* view)
{
    if (m_view && m_view != view) {
        RichTextEdit* old = m_view;
        detachView(old);
        old->m_box = nullptr;
        old->setDocument(new QTextDocument(old));
    }
    m_view = view;
    setCursor(m_cursor);
    connect(view, &QTextEdit::cursorPositionChanged, this, &RichTextBox::onViewCursorMoved);
    view->setEnabled(m_enabled);
    if (!m_visible)
        view->setVisible(false);
}

void RichTextBox::detachView(RichTextEdit* view)
{
    if (m_view != view)
        return;
    // A view that goes leaves the document laid out as any other view would find it.
    if (m_layoutPaused) {
        m_layoutPaused = false;
        m_document->setLayoutEnabled(true);
    }
    m_cursor = m_holding ? cursor() : view->textCursor();
    m_holding = false;
    m_heldPositions.reset();
    disconnect(view, nullptr, this, nullptr);
    m_view = nullptr;
}

// --- Positions ----------------------------------------------------------------------------------------------

int RichTextBox::toQtPosition(int position) const
{
    if (position <= 0)
        return 0;
    const int last = m_document->characterCount() - 1;
    // The block holding `position` is the last one whose text starts (position + block number) at or before it.
    QTextBlock block = m_document->findBlock(std::min(position, last));
    if (block.position() + block.blockNumber() > position) {
        int low = 0;
        int high = block.blockNumber() - 1;
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (m_document->findBlockByNumber(middle).position() + middle <= position)
                low = middle;
            else
                high = middle - 1;
        }
        block = m_document->findBlockByNumber(low);
    }
    const int offset = position - (block.position() + block.blockNumber());
    // Past the line's text lies its CR (offset = length) and LF (length + 1): both stand before the separator.
    return block.position() + std::min(offset, block.length() - 1);
}

int RichTextBox::fromQtPosition(int qtPosition) const
{
    const int q = std::clamp(qtPosition, 0, m_document->characterCount() - 1);
    return q + m_document->findBlock(q).blockNumber();
}

// --- Text ---------------------------------------------------------------------------------------------------

QString RichTextBox::text() const
{
    if (!m_textValid) {
        // One pass over the raw text, whose block separators (paragraph and frame marks) become CR LF; the
        // document's last mark is not in it.
        const QString raw = m_document->toRawText();
        QString text(raw.size() + m_document->blockCount() - 1, Qt::Uninitialized);
        QChar* out = text.data();
        for (const QChar ch : raw) {
            const char16_t u = ch.unicode();
            if (u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1) { // QTextBeginning/EndOfFrame
                *out++ = u'\r';
                *out++ = u'\n';
            } else {
                *out++ = ch;
            }
        }
        text.truncate(out - text.constData());
        m_textCache = text;
        m_textValid = true;
    }
    return m_textCache;
}

void RichTextBox::setText(const QString& text)
{
    EditScope scope(*this);
    const QTextCursor current = cursor();
    QTextCharFormat format = withoutObject(formatOfCharacter(0));
    if (const auto pending = pendingFormat(current))
        format.merge(*pending);
    QTextCursor c(m_document);
    c.beginEditBlock();
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // An empty box keeps the format for what is inserted into it next.
    c.setBlockCharFormat(format);
    c.insertText(text, format);
    c.endEditBlock();
    m_textEdited = true;
    placeCaret(0);
}

QList<RichTextBox::TextLine> RichTextBox::textLines() const
{
    if (m_linesValid)
        return m_linesCache;
    QList<TextLine> lines;
    lines.reserve(m_document->blockCount());
    RedFormats formats;
    // Without a CR in the raw text and without frames, the line breaks of text() are the paragraph marks between
    // the blocks, one block per line: each line is read from its block, text and colour together.
    const QString raw = m_document->toRawText();
    const QStringView rawView(raw);
    if (!rawView.contains(u'\r') && !rawView.contains(QChar(0xFDD0)) && !rawView.contains(QChar(0xFDD1))) {
        int rawStart = 0;
        for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next()) {
            TextLine& line = lines.emplaceBack();
            const int length = std::min(b.length() - 1, int(raw.size()) - rawStart);
            line.start = rawStart + int(lines.size() - 1); // each earlier mark became CR LF
            line.text = raw.mid(rawStart, length);
            // An empty line never starts red: the only character there is its line break.
            if (length > 0)
                line.redPrefix = std::min(redRunFrom(b, 0, formats), length);
            rawStart += length + 1;
        }
        m_linesCache = lines;
        m_linesValid = true;
        m_linesPerBlock = true;
        m_linesCharacterCount = m_document->characterCount();
        return lines;
    }

    const QString all = text();
    const QStringView view(all);
    const qsizetype size = view.size();
    qsizetype from = 0;
    while (true) {
        // The next CR LF; a lone CR or LF is text of the line.
        qsizetype end = view.indexOf(u'\r', from);
        while (end >= 0 && !(end + 1 < size && view[end + 1] == u'\n'))
            end = view.indexOf(u'\r', end + 1);
        TextLine& line = lines.emplaceBack();
        line.start = int(from);
        line.text = all.mid(from, (end < 0 ? size : end) - from);
        if (end < 0)
            break;
        from = end + 2;
    }

    // One document block per line is the rule of the box; should the two ever disagree (a table, a frame), each
    // line looks up its own block.
    if (m_document->blockCount() == lines.size()) {
        qsizetype i = 0;
        for (QTextBlock b = m_document->begin(); b.isValid() && i < lines.size(); b = b.next(), ++i)
            if (!lines[i].text.isEmpty())
                lines[i].redPrefix = std::min(redRunFrom(b, 0, formats), int(lines[i].text.size()));
    } else {
        for (TextLine& line : lines) {
            if (line.text.isEmpty())
                continue;
            const int qtStart = toQtPosition(line.start);
            const QTextBlock b = m_document->findBlock(qtStart);
            line.redPrefix = std::min(redRunFrom(b, qtStart - b.position(), formats), int(line.text.size()));
        }
    }
    m_linesCache = lines;
    m_linesValid = true;
    m_linesPerBlock = false;
    return lines;
}

int RichTextBox::textLength() const
{
    return rtf::editorlength(*m_document);
}

int RichTextBox::lineCount() const
{
    return m_document->blockCount();
}

int RichTextBox::find(QStringView what, int start, Qt::CaseSensitivity cs) const
{
    if (start < 0)
        throw PositionError("find: negative start");
    const QString t = text();
    if (start > t.size())
        return -1;
    return int(QStringView(t).indexOf(what, start, cs));
}

// --- Selection ----------------------------------------------------------------------------------------------

bool RichTextBox::setSelectionValid(const QTextCursor& c) const
{
    return m_set.generation == m_generation && c.anchor() == m_set.qtAnchor && c.position() == m_set.qtPosition;
}

void RichTextBox::rememberSelection(const QTextCursor& c, int start, int length) const
{
    m_set = {c.anchor(), c.position(), start, length, m_generation};
}

int RichTextBox::selStart() const
{
    if (heldPositionsValid())
        return m_heldPositions->start;
    const QTextCursor c = cursor();
    if (setSelectionValid(c))
        return m_set.start;
    return fromQtPosition(c.selectionStart());
}

void RichTextBox::setSelStart(int position)
{
    if (position < 0)
        throw PositionError("setSelStart: negative position");
    placeSelection(std::min(position, textLength()), 0);
}

int RichTextBox::selLength() const
{
    if (heldPositionsValid())
        return m_heldPositions->length;
    const QTextCursor c = cursor();
    if (setSelectionValid(c))
        return m_set.length;
    return fromQtPosition(c.selectionEnd()) - fromQtPosition(c.selectionStart());
}

void RichTextBox::setSelLength(int length)
{
    if (length < 0)
        throw PositionError("setSelLength: negative length");
    const int start = selStart();
    const int end = int(std::min<qint64>(qint64(start) + length, textLength()));
    placeSelection(start, end - start);
}

void RichTextBox::select(int start, int length)
{
    setSelStart(start);
    setSelLength(length);
}

QString RichTextBox::selText() const
{
    int qtStart = 0;
    int qtEnd = 0;
    if (heldPositionsValid()) {
        // Read from the document as it stands, without making a caret of the positions.
        qtStart = toQtPosition(m_heldPositions->start);
        qtEnd = toQtPosition(m_heldPositions->start + m_heldPositions->length);
    } else {
        const QTextCursor c = cursor();
        qtStart = c.selectionStart();
        qtEnd = c.selectionEnd();
    }
    QString selected;
    for (QTextBlock block = m_document->findBlock(qtStart); block.isValid() && block.position() < qtEnd;
         block = block.next()) {
        const int from = std::max(qtStart, block.position()) - block.position();
        const int separator = block.length() - 1;
        const int to = std::min(qtEnd - block.position(), separator);
        selected += block.text().mid(from, to - from);
        if (block.position() + separator < qtEnd)
            selected += crlf;
    }
    return selected;
}

void RichTextBox::placeCaret(int qtPosition)
{
    QTextCursor c = cursor();
    c.setPosition(qtPosition);
    setCursor(c);
    m_pending.reset();
}

void RichTextBox::replaceRange(QTextCursor& c, const QString& text, const QTextCharFormat& format)
{
    const bool removes = c.hasSelection();
    c.beginEditBlock();
    if (removes)
        c.removeSelectedText();
    if (!text.isEmpty())
        c.insertText(text, format);
    c.endEditBlock();
    if (removes || !text.isEmpty())
        m_textEdited = true;
}

void RichTextBox::setSelText(const QString& text)
{
    EditScope scope(*this);
    QTextCursor c = cursor();
    const QTextCharFormat format = insertionFormat(c);
    replaceRange(c, text, format);
    setCursor(c);
    m_pending.reset();
}

// --- Formats ------------------------------------------------------------------------------------------------

QTextCharFormat RichTextBox::formatOfCharacter(int qtPosition) const
{
    const QTextBlock block = m_document->findBlock(qtPosition);
    if (!block.isValid())
        return m_document->lastBlock().charFormat();
    const int separator = block.position() + block.length() - 1;
    if (qtPosition >= separator) {
        // A line break's format is what the next line reports as its block character format. The document's last
        // paragraph mark has none of its own that Qt shows: the last line's is taken.
        const QTextBlock next = block.next();
        return next.isValid() ? next.charFormat() : block.charFormat();
    }
    QTextCursor c(m_document);
    c.setPosition(qtPosition + 1);
    return c.charFormat();
}

std::optional<QTextCharFormat> RichTextBox::pendingFormat(const QTextCursor& c) const
{
    if (m_pending && m_pending->generation == m_generation && !c.hasSelection()
        && c.position() == m_pending->qtPosition)
        return m_pending->format;
    return std::nullopt;
}

QTextCharFormat RichTextBox::insertionFormat(const QTextCursor& c) const
{
    if (c.hasSelection())
        return withoutObject(formatOfCharacter(c.selectionStart()));
    const int q = c.position();
    const QTextBlock block = m_document->findBlock(q);
    QTextCharFormat format = withoutObject(formatOfCharacter(q == block.position() ? q : q - 1));
    if (const auto pending = pendingFormat(c))
        format.merge(*pending);
    return format;
}

template <typename Key>
auto RichTextBox::commonValue(Key key) const -> std::optional<decltype(key(QTextCharFormat()))>
{
    using Value = decltype(key(QTextCharFormat()));
    const QTextCursor c = cursor();
    if (!c.hasSelection())
        return key(insertionFormat(c));
    std::optional<Value> common;
    bool mixed = false;
    forEachFormat(
        *m_document, c.selectionStart(), c.selectionEnd(),
        [&](const QTextCharFormat& format) {
            const Value v = key(format);
            if (!common)
                common = v;
            else if (!(*common == v))
                mixed = true;
            return !mixed;
        },
        [this](int q) { return formatOfCharacter(q); });
    if (mixed)
        return std::nullopt;
    return common;
}

bool RichTextBox::rangeHasRed(int qtStart, int qtEnd) const
{
    bool red = false;
    forEachFormat(
        *m_document, qtStart, qtEnd,
        [&](const QTextCharFormat& format) {
            red = isRed(format);
            return !red;
        },
        [this](int q) { return formatOfCharacter(q); });
    return red;
}

void RichTextBox::mergeSelectionFormat(const QTextCharFormat& format)
{
    QTextCursor c = cursor();
    if (c.hasSelection()) {
        EditScope scope(*this);
        c.mergeCharFormat(format);
        return;
    }
    if (const auto pending = pendingFormat(c)) {
        m_pending->format.merge(format);
        return;
    }
    m_pending = PendingFormat{format, c.position(), m_generation};
}

QString RichTextBox::effectiveFamily(const QTextCharFormat& format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        return families.first();
    if (format.hasProperty(QTextFormat::FontFamily))
        return format.stringProperty(QTextFormat::FontFamily);
    return m_document->defaultFont().family();
}

double RichTextBox::effectiveSize(const QTextCharFormat& format) const
{
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.fontPointSize();
    return m_document->defaultFont().pointSizeF();
}

std::optional<QColor> RichTextBox::selColor() const
{
    const auto rgb = commonValue([](const QTextCharFormat& f) { return colourOf(f).rgb(); });
    if (!rgb)
        return std::nullopt;
    return QColor::fromRgb(*rgb);
}

void RichTextBox::setSelColor(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(QColor(color.red(), color.green(), color.blue()));
    mergeSelectionFormat(format);
}

std::optional<QString> RichTextBox::selFontName() const
{
    return commonValue([this](const QTextCharFormat& f) { return effectiveFamily(f); });
}

void RichTextBox::setSelFontName(const QString& family)
{
    QTextCharFormat format;
    // Both properties, so that neither a family list nor a single family set by a reader wins over the new one.
    format.setFontFamilies(QStringList{family});
    format.setProperty(QTextFormat::FontFamily, family);
    mergeSelectionFormat(format);
}

std::optional<double> RichTextBox::selFontSize() const
{
    return commonValue([this](const QTextCharFormat& f) { return effectiveSize(f); });
}

void RichTextBox::setSelFontSize(double points)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeSelectionFormat(format);
}

std::optional<bool> RichTextBox::selBold() const
{
    return commonValue([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}

void RichTextBox::setSelBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeSelectionFormat(format);
}

std::optional<Qt::Alignment> RichTextBox::selAlignment() const
{
    const QTextCursor c = cursor();
    const QTextBlock last = m_document->findBlock(c.selectionEnd());
    std::optional<Qt::Alignment> common;
    for (QTextBlock block = m_document->findBlock(c.selectionStart()); block.isValid(); block = block.next()) {
        const Qt::Alignment a = horizontal(block.blockFormat().alignment());
        if (common && *common != a)
            return std::nullopt;
        common = a;
        if (block == last)
            break;
    }
    return common;
}

void RichTextBox::setSelAlignment(Qt::Alignment alignment)
{
    EditScope scope(*this);
    QTextBlockFormat format;
    format.setAlignment(horizontal(alignment));
    QTextCursor c = cursor();
    c.mergeBlockFormat(format);
}

// --- Caret moves --------------------------------------------------------------------------------------------

void RichTextBox::upTo(QStringView charset, Direction direction, Match match)
{
    const QString t = text();
    const auto stops = [&](QChar ch) { return charset.contains(ch) == (match == Match::InSet); };
    int i = std::min(selStart(), int(t.size()));
    if (direction == Direction::Forward) {
        while (i < t.size() && !stops(t.at(i)))
            ++i;
    } else {
        while (i > 0 && !stops(t.at(i - 1)))
            --i;
    }
    setSelStart(i);
}

void RichTextBox::span(QStringView charset, Direction direction, Match match)
{
    const QString t = text();
    const auto spans = [&](QChar ch) { return charset.contains(ch) == (match == Match::InSet); };
    const int start = selStart();
    const int end = std::min(start + selLength(), int(t.size()));
    if (direction == Direction::Forward) {
        int i = end;
        while (i < t.size() && spans(t.at(i)))
            ++i;
        select(start, i - start);
    } else {
        int i = start;
        while (i > 0 && spans(t.at(i - 1)))
            --i;
        select(i, end - i);
    }
}

// --- RTF ----------------------------------------------------------------------------------------------------

QByteArray RichTextBox::textRtf() const
{
    return rtf::write(*m_document);
}

void RichTextBox::resumeLayout()
{
    const bool paused = m_layoutPaused;
    if (paused) {
        m_layoutPaused = false;
        m_document->setLayoutEnabled(true);
    }
    if (m_holding)
        handOverSelection();
    else if (paused && m_view)
        m_view->ensureCursorVisible();
}

void RichTextBox::viewShown()
{
    // A selection is held only while the layout runs (holdsSelection).
    if (!m_holding || m_layoutPaused) {
        resumeLayout();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_view && m_view->isVisible())
                handOverSelection();
        },
        Qt::QueuedConnection);
}

bool RichTextBox::setTextRtf(const QByteArray& data, QString* error)
{
    EditScope scope(*this);
    if (m_view && !m_view->isVisible() && !m_layoutPaused) {
        m_layoutPaused = true;
        m_document->setLayoutEnabled(false);
    }
    const bool ok = rtf::read(*m_document, data, error);
    m_textEdited = true;
    placeCaret(0);
    return ok;
}

QByteArray RichTextBox::selRtf() const
{
    const QTextCursor c = cursor();
    return rtf::write(*m_document, c.selectionStart(), c.selectionEnd());
}

bool RichTextBox::setSelRtf(const QByteArray& data, QString* error)
{
    EditScope scope(*this);
    QTextCursor c = cursor();
    c.beginEditBlock();
    const bool ok = rtf::insert(c, data, error);
    c.endEditBlock();
    m_textEdited = true;
    c.clearSelection();
    setCursor(c);
    m_pending.reset();
    return ok;
}

bool RichTextBox::loadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件：%1").arg(path);
        return false;
    }
    return setTextRtf(file.readAll(), error);
}

bool RichTextBox::saveFile(const QString& path, QString* error) const
{
    return textfile::writeBytes(path, textRtf(), error);
}

bool RichTextBox::saveScratchFile(const QString& path, QString* error) const
{
    return textfile::writeScratchBytes(path, textRtf(), error);
}

// --- Control state ------------------------------------------------------------------------------------------

void RichTextBox::scrollLineToTop(int position)
{
    if (!m_view)
        return;
    resumeLayout();
    QTextCursor at(m_document);
    at.setPosition(toQtPosition(std::clamp(position, 0, textLength())));
    QScrollBar* bar = m_view->verticalScrollBar();
    bar->setValue(bar->value() + m_view->cursorRect(at).top());
}

bool RichTextBox::isVisible() const
{
    return m_visible;
}

void RichTextBox::setVisible(bool visible)
{
    m_visible = visible;
    if (m_view)
        m_view->setVisible(visible);
}

bool RichTextBox::isEnabled() const
{
    return m_enabled;
}

void RichTextBox::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_view)
        m_view->setEnabled(enabled);
}

void RichTextBox::setFocus()
{
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

bool RichTextBox::hasFocus() const
{
    return m_view && m_view->hasFocus();
}
