// What a template's table offers a writer that types it row by row from a bookmark: the row the typing begins in,
// and whether its cells stand under the headers of the values typed into them.

#include "platform/office/captions.h"
#include "platform/office/documentimpl.h"

#include <QRegularExpression>

namespace office {

namespace {

// Where a writer's typing goes in a table: the cell the bookmark stands for, the row of it, and the row typed.
struct RowTypingPlace {
    xml_node tbl;
    xml_node markCell; // the bookmark's cell; of a cell merged down, its part in the merge's last row
    xml_node markRow;
    xml_node typed;    // null when no row follows a header's bookmark
};

int columnOf(xml_node tr, xml_node tc)
{
    for (const auto& [column, cell] : cellsByColumn(tr))
        if (cell == tc)
            return column;
    return -1;
}

xml_node cellStartingAt(xml_node tr, int column)
{
    for (const auto& [at, cell] : cellsByColumn(tr))
        if (at == column)
            return cell;
    return {};
}

// A cell merged down is one cell to the word processor, and its cursor stands in its upper part only: a bookmark
// put there at the end of a header merged the Word way is the end of the merge's last row, where the next cell is
// the first of the row below the header.
RowTypingPlace rowTypingPlace(xml_node cell, bool nextRow)
{
    RowTypingPlace place{cell.parent().parent(), cell, cell.parent(), {}};
    if (nextRow) {
        // Never into the table's last row: a header cell merged down into the row typed is that row's fault.
        const int column = columnOf(place.markRow, cell);
        for (xml_node tr = place.markRow.next_sibling("w:tr"); tr && tr.next_sibling("w:tr") && column >= 0;
             tr = tr.next_sibling("w:tr")) {
            const xml_node below = cellStartingAt(tr, column);
            if (!below || !continuesMerge(below))
                break;
            place.markRow = tr;
            place.markCell = below;
        }
        place.typed = place.markRow.next_sibling("w:tr");
    } else {
        place.typed = place.markRow;
    }
    return place;
}

// Every paragraph of the cell, those of tables in it too, without white space: a header's words however a word
// processor breaks them into lines.
QString headerWords(xml_node tc)
{
    QString words;
    for (const pugi::xpath_node& p : tc.select_nodes(".//w:p"))
        words += paragraphText(p.node());
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return words.remove(space);
}

// A cell's text as a message quotes it: its paragraphs on one line, cut after `shown` characters.
QString quoted(const QString& text, int shown = 24)
{
    const QString line = text.simplified();
    return line.size() > shown ? line.left(shown) + QStringLiteral("…") : line;
}

QString cellLine(xml_node tc)
{
    QStringList paragraphs;
    for (const pugi::xpath_node& p : tc.select_nodes(".//w:p"))
        if (const QString text = paragraphText(p.node()).simplified(); !text.isEmpty())
            paragraphs << text;
    return quoted(paragraphs.join(QLatin1Char(' ')));
}

// The cell whose upper part a continuing cell of a vertical merge is, the cell itself when it continues none.
xml_node mergeHead(xml_node tc)
{
    const int column = columnOf(tc.parent(), tc);
    xml_node head = tc;
    for (xml_node tr = tc.parent().previous_sibling("w:tr"); tr && continuesMerge(head); tr = tr.previous_sibling("w:tr"))
        if (const xml_node above = cellStartingAt(tr, column))
            head = above;
        else
            break;
    return head;
}

// Whether the columns of the typed row stand under the headers of `columns`, the values typed into each row from left
// to right: a fault for each difference and what to do about it in a word processor, none when they do.
QStringList columnFaults(const RowTypingPlace& place, const QStringList& columns)
{
    QStringList faults;
    const auto cells = cellsByColumn(place.typed);
    int typedRow = 1;
    for (xml_node tr = place.tbl.child("w:tr"); tr && tr != place.typed; tr = tr.next_sibling("w:tr"))
        ++typedRow;
    for (size_t k = 0; k < cells.size(); ++k)
        if (continuesMerge(cells[k].second)) {
            faults << QStringLiteral("填写数据的第%1行第%2个单元格与上方的单元格合并，数据会填进合并的单元格：请选中该合并单元格，取消合并")
                          .arg(typedRow)
                          .arg(k + 1);
            return faults;
        }
    if (columns.isEmpty())
        return faults;
    // Each typed cell's header: the words of every cell above it that stands over any of its grid columns.
    QStringList headers;
    for (size_t k = 0; k < cells.size(); ++k) {
        const int from = cells[k].first;
        const int to = k + 1 < cells.size() ? cells[k + 1].first : std::numeric_limits<int>::max();
        QString words;
        for (xml_node tr = place.tbl.child("w:tr"); tr && tr != place.typed; tr = tr.next_sibling("w:tr")) {
            const auto above = cellsByColumn(tr);
            for (size_t j = 0; j < above.size(); ++j) {
                const int end = j + 1 < above.size() ? above[j + 1].first : std::numeric_limits<int>::max();
                if (above[j].first < to && end > from)
                    words += headerWords(above[j].second);
            }
        }
        headers << words;
    }
    const auto key = [](const QString& column) { return QString(column).remove(QRegularExpression(QStringLiteral("\\s+"))); };
    const auto headerOf = [&](const QString& column) -> qsizetype {
        for (qsizetype k = 0; k < headers.size(); ++k)
            if (headers[k].contains(key(column)))
                return k;
        return -1;
    };
    const QString listed = QStringLiteral("程序每行依次填写%1列（%2）").arg(columns.size()).arg(columns.join(QStringLiteral("、")));
    const qsizetype n = qsizetype(cells.size());
    if (n < columns.size()) {
        QStringList missing, advice;
        for (qsizetype j = 0; j < columns.size(); ++j) {
            if (headerOf(columns[j]) >= 0)
                continue;
            missing << QStringLiteral("“%1”").arg(columns[j]);
            advice << (j > 0 ? QStringLiteral("在“%1”列右侧插入列，在表头写上“%2”").arg(columns[j - 1], columns[j])
                             : QStringLiteral("在“%1”列左侧插入列，在表头写上“%2”").arg(columns.value(1), columns[j]));
        }
        QString fault = listed + QStringLiteral("，表格只有%1列").arg(n);
        if (!missing.isEmpty() && missing.size() == columns.size() - n)
            fault += QStringLiteral("，缺少%1列：请%2").arg(missing.join(QStringLiteral("、")), advice.join(QStringLiteral("；")));
        else
            fault += QStringLiteral("：请插入列，使表格的各列与程序填写的各列一一对应");
        faults << fault;
    } else if (n > columns.size()) {
        QStringList extra;
        for (qsizetype k = 0; k < n; ++k)
            if (std::none_of(columns.begin(), columns.end(), [&](const QString& c) { return headers[k].contains(key(c)); }))
                extra << QStringLiteral("第%1列（“%2”）").arg(k + 1).arg(quoted(headers[k], 12));
        QString fault = listed + QStringLiteral("，表格却有%1列").arg(n);
        if (!extra.isEmpty() && extra.size() == n - columns.size())
            fault += QStringLiteral("，多出%1：请选中多出的列，删除列").arg(extra.join(QStringLiteral("、")));
        else
            fault += QStringLiteral("：请删除多出的列，使表格的各列与程序填写的各列一一对应");
        faults << fault;
    } else {
        QStringList moved;
        for (qsizetype j = 0; j < columns.size(); ++j)
            if (const qsizetype at = headerOf(columns[j]); at >= 0 && at != j && !headers[j].contains(key(columns[j])))
                moved << QStringLiteral("“%1”在第%2列，应在第%3列").arg(columns[j]).arg(at + 1).arg(j + 1);
        if (!moved.isEmpty())
            faults << listed + QStringLiteral("，表格的列次序不同（%1）：请把各列移回这一次序").arg(moved.join(QStringLiteral("；")));
    }
    return faults;
}

} // namespace

QString WordDocument::rowTypingFault(const QString& name, bool nextRow, const QStringList& columns) const
try {
    const xml_node s = d->requireStart(name);
    const xml_node cell = ancestor(s, "w:tc");
    if (!cell)
        return QStringLiteral("书签“%1”不在表格之中").arg(name);
    const xml_node tbl = cell.parent().parent();
    // A table in a frame table is named by its own caption or by the frame's.
    xml_node outermost = tbl;
    while (const xml_node frame = ancestor(outermost.parent(), "w:tbl"))
        outermost = frame;
    const xml_node caption = tableCaption(tbl) ? tableCaption(tbl) : tableCaption(outermost);
    const QString table = caption ? QStringLiteral("表格“%1”").arg(paragraphText(caption).trimmed())
                                  : QStringLiteral("书签“%1”所在的表格").arg(name);
    if (!is(tbl, "w:tbl"))
        return table + QStringLiteral("的行不是表格的直接组成部分");
    // A table in a cell of another (a frame around it) cannot be continued under its caption from page to page: it
    // would be written as one table however long.
    if (ancestor(tbl.parent(), "w:tbl"))
        return table + QStringLiteral("位于另一个表格（外框表格）的单元格之中，跨页时无法分段续表：请把该表格连同表题剪切，"
                                      "粘贴到外框表格之外，再删除外框表格");
    const RowTypingPlace place = rowTypingPlace(cell, nextRow);
    xml_node typed = place.typed;
    if (nextRow && !typed)
        return table + QStringLiteral("在书签所在的行之后没有填写数据的行");
    QStringList faults;
    const auto rowNumber = [&tbl](xml_node row) {
        int k = 0;
        for (xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
            ++k;
            if (tr == row)
                return k;
        }
        return k + 1;
    };
    // The typing goes on from the bookmark's cell with a move to the next cell: from the header's last cell into the
    // first of the row below it, or, in the typed row, from its first cell on.
    if (nextRow && place.markCell.next_sibling("w:tc")) {
        const xml_node last = mergeHead(childrenNamed(place.markRow, "w:tc").back());
        faults << QStringLiteral("书签“%1”不在表头最后一个单元格中，数据会从它右边的单元格填起：请把书签移到第%2行最后一个单元格（“%3”）中文字之后")
                      .arg(name)
                      .arg(rowNumber(last.parent()))
                      .arg(cellLine(last));
    } else if (!nextRow && place.markCell.previous_sibling("w:tc")) {
        faults << QStringLiteral("书签“%1”不在填写数据的第%2行的第一个单元格中，数据会从书签所在的单元格填起：请把书签移到该行第一个单元格中")
                      .arg(name)
                      .arg(rowNumber(typed));
    }
    const auto rowText = [](xml_node tr) {
        QStringList cells;
        for (const xml_node tc : childrenNamed(tr, "w:tc"))
            for (const xml_node p : childrenNamed(tc, "w:p"))
                if (const QString text = paragraphText(p).simplified(); !text.isEmpty())
                    cells << text;
        return cells.join(QLatin1Char(' '));
    };
    const int typedRow = rowNumber(typed);
    int after = 0;
    for (xml_node tr = typed.next_sibling(); tr; tr = tr.next_sibling())
        if (is(tr, "w:tr") || is(tr, "w:sdt") || is(tr, "w:customXml"))
            ++after;
    bool unitsRow = false;
    if (const QString text = rowText(typed); nextRow && !text.isEmpty()) {
        // A row the user put under the header (a units row): the rows are typed below the header's last row, so
        // the bookmark goes to that row; the empty row under it is the one typed.
        xml_node last = typed;
        while (is(last.next_sibling(), "w:tr") && !rowText(last.next_sibling()).isEmpty())
            last = last.next_sibling();
        unitsRow = true;
        faults << QStringLiteral("书签“%1”之下的第%2行有文字（“%3”），不是填写数据的空行。若该行属于表头（如单位行），"
                                 "请把书签移到第%4行最后一个单元格中文字之后，并在其下留一个空行供填写数据")
                      .arg(name)
                      .arg(typedRow)
                      .arg(quoted(text))
                      .arg(rowNumber(last));
    } else {
        if (typed.child("w:trPr").child("w:tblHeader"))
            faults << QStringLiteral("填写数据的行标为重复的标题行：请选中第%1行，取消“重复标题行”").arg(typedRow);
        if (after > 0)
            faults << QStringLiteral("填写数据的第%1行之后还有%2行（第%3行起），写入的数据会排在它们之前：请把这些行移到表格之外")
                          .arg(typedRow)
                          .arg(after)
                          .arg(typedRow + 1);
    }
    bool body = false;
    int row = 0;
    for (xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
        ++row;
        const bool header = bool(tr.child("w:trPr").child("w:tblHeader"));
        if (header && body) {
            faults << QStringLiteral("第%1行标为重复的标题行，却不在表格顶部").arg(row);
            break;
        }
        body = body || !header;
    }
    if (typed.select_node(".//w:tbl"))
        faults << QStringLiteral("填写数据的行中有嵌套的表格");
    else if (!unitsRow)
        faults << columnFaults(place, columns);
    return faults.isEmpty() ? QString() : table + QStringLiteral("：") + faults.join(QStringLiteral("；"));
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::repeatRowsAboveTyped(const QString& name, bool nextRow, const QStringList& columns)
try {
    if (!rowTypingFault(name, nextRow, columns).isEmpty())
        return;
    const RowTypingPlace place = rowTypingPlace(ancestor(d->requireStart(name), "w:tc"), nextRow);
    bool changed = false;
    for (xml_node tr = place.tbl.child("w:tr"); tr && tr != place.typed; tr = tr.next_sibling("w:tr")) {
        xml_node trPr = tr.child("w:trPr");
        if (!trPr)
            trPr = tr.child("w:tblPrEx") ? tr.insert_child_after("w:trPr", tr.child("w:tblPrEx"))
                                         : tr.prepend_child("w:trPr");
        if (!trPr.child("w:tblHeader")) {
            trPr.append_child("w:tblHeader");
            changed = true;
        }
    }
    if (changed)
        d->rowsChanged();
    // The bookmark of a header cell merged down goes to the merge's last row, so that the move to the next cell the
    // writer begins with enters the row typed, not the merged cells' lower parts.
    if (place.markCell != ancestor(d->requireStart(name), "w:tc")) {
        if (const std::vector<xml_node> paragraphs = childrenNamed(place.markCell, "w:p"); !paragraphs.empty()) {
            d->setCaret({paragraphs.back(), xml_node()});
            addBookmark(name);
        }
    }
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
