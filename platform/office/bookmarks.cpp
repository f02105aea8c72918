// Bookmarks: the index of their marks in document order, going to and adding them, the text they span, and
// deleting a range, which carries the marks reaching out of it to the cut.

#include "platform/office/captions.h"
#include "platform/office/documentimpl.h"
#include "platform/workpulse.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace office {

void WordDocument::Impl::takeMarks(xml_node n)
{
    if (isMarker(n)) {
        cutMarks.push_back({is(n, "w:bookmarkStart"), n.attribute("w:id").value(), n.attribute("w:name").value(),
                            n.internal_object()});
        return;
    }
    // A cut can take whole chapters of a template: its children by their links, without a range's iterators.
    for (xml_node c = n.first_child(); c; c = c.next_sibling())
        takeMarks(c);
}

void WordDocument::Impl::removeSiblings(xml_node parent, xml_node from, xml_node to)
{
    for (xml_node n = from; n && n != to;) {
        xml_node next = n.next_sibling();
        if (!isFixedChild(n)) {
            takeMarks(n);
            if (!heldRows.empty())
                forgetHeldRowsIn(n);
            parent.remove_child(n);
        }
        n = next;
    }
}

Gap WordDocument::Impl::cut(Gap from, Gap to)
{
    if (from.parent == to.parent) {
        removeSiblings(from.parent, from.before, to.before);
        return {to.parent, to.before};
    }
    xml_node common = commonAncestor(from.parent, to.parent);
    xml_node pa, pb;
    for (xml_node x = from.parent; x != common; x = x.parent())
        pa = x;
    for (xml_node x = to.parent; x != common; x = x.parent())
        pb = x;
    if (pa && pb && !(is(pa, "w:p") && is(pb, "w:p")) && !is(common, "w:p"))
        throw DocumentError(QStringLiteral("不能只删除表格的一部分。"));
    // The three pieces go in document order, so the marks they take are put back at the cut in that order.
    if (pa)
        cut(from, {pa, xml_node()});
    removeSiblings(common, pa ? pa.next_sibling() : from.before, pb ? pb : to.before);
    Gap at = {common, pb ? pb : to.before};
    if (pa)
        at = {pa, xml_node()};
    if (pb) {
        xml_node first;
        for (xml_node c : pb.children())
            if (!isFixedChild(c)) {
                first = c;
                break;
            }
        cut({pb, first}, to);
        if (pa) {
            // The joined paragraph ends with the second one's paragraph mark, so it takes that paragraph's
            // format: a heading or caption after a deleted section stays what it was.
            pa.remove_child("w:pPr");
            if (xml_node ppr = pb.child("w:pPr"))
                pa.prepend_move(ppr);
            xml_node moved;
            for (xml_node c = pb.first_child(); c;) {
                xml_node next = c.next_sibling();
                if (!isFixedChild(c)) {
                    pa.append_move(c);
                    if (!moved)
                        moved = c;
                }
                c = next;
            }
            common.remove_child(pb);
            at = {pa, moved};
        } else {
            xml_node firstLeft;
            for (xml_node c : pb.children())
                if (!isFixedChild(c)) {
                    firstLeft = c;
                    break;
                }
            at = {pb, firstLeft};
        }
    }
    return at;
}

void WordDocument::Impl::widenOverTables(Gap* from, Gap* to)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (xml_node t = ancestor(from->parent, "w:tbl"); t; t = ancestor(t.parent(), "w:tbl"))
            if (!contains(t, to->parent)) {
                *from = {t.parent(), t};
                changed = true;
                break;
            }
        for (xml_node t = ancestor(to->parent, "w:tbl"); t; t = ancestor(t.parent(), "w:tbl"))
            if (!contains(t, from->parent)) {
                *to = {t.parent(), t.next_sibling()};
                changed = true;
                break;
            }
    }
}

Gap WordDocument::Impl::deleteRange(Gap from, Gap to)
{
    rowsChanged();
    widenOverTables(&from, &to);
    to = beforeSection(to);
    cutMarks.clear();
    Gap at;
    try {
        at = beforeSection(cut(from, to));
    } catch (...) {
        marksChanged();
        throw;
    }
    QHash<QByteArray, int> seen;
    for (const Mark& m : cutMarks)
        seen[QByteArray::fromStdString(m.id)] += m.start ? 1 : 2;
    // Marks outside the cut keep their nodes and their order; the marks put back at the cut stand where the
    // marks they replace stood.
    std::unordered_map<pugi::xml_node_struct*, xml_node> replaced;
    for (const Mark& m : cutMarks) {
        if (seen.value(QByteArray::fromStdString(m.id)) == 3) {
            replaced.emplace(m.node, xml_node());
            continue;
        }
        xml_node n = at.before ? at.parent.insert_child_before(m.start ? "w:bookmarkStart" : "w:bookmarkEnd",
                                                               at.before)
                               : at.parent.append_child(m.start ? "w:bookmarkStart" : "w:bookmarkEnd");
        n.append_attribute("w:id") = m.id.c_str();
        if (m.start)
            n.append_attribute("w:name") = m.name.c_str();
        replaced.emplace(m.node, n);
    }
    replaceMarks(replaced);
    cutMarks.clear();
    return inParagraph(at);
}

bool WordDocument::Impl::holdsNoBookmark(xml_node n)
{
    const char* own = n.name();
    if (own[0] != 'w' || own[1] != ':')
        return false;
    const char* local = own + 2;
    switch (local[0]) {
    case 'r':
        return local[1] == 0 || std::strcmp(local, "rPr") == 0;
    case 'p':
        return std::strcmp(local, "pPr") == 0;
    case 't':
        return std::strcmp(local, "tcPr") == 0 || std::strcmp(local, "trPr") == 0
               || std::strcmp(local, "tblPr") == 0 || std::strcmp(local, "tblGrid") == 0;
    case 's':
        return std::strcmp(local, "sectPr") == 0;
    default:
        return false;
    }
}

xml_node WordDocument::Impl::following(xml_node n) const
{
    if (!holdsNoBookmark(n))
        if (xml_node child = n.first_child())
            return child;
    for (; n && n != body; n = n.parent())
        if (xml_node sibling = n.next_sibling())
            return sibling;
    return {};
}

const WordDocument::Impl::MarkIndex& WordDocument::Impl::marks() const
{
    if (!markIndex) {
        auto index = std::make_unique<MarkIndex>();
        for (xml_node n = following(body); n; n = following(n))
            if (isBookmarkNode(n, "w:bookmarkStart") || isBookmarkNode(n, "w:bookmarkEnd"))
                index->all.push_back(n);
        index->derive();
        markIndex = std::move(index);
    }
    return *markIndex;
}

void WordDocument::Impl::replaceMarks(const std::unordered_map<pugi::xml_node_struct*, xml_node>& replaced)
{
    if (!markIndex || replaced.empty())
        return;
    for (const auto& [old, now] : replaced)
        if (!markIndex->order.count(old)) {
            marksChanged();
            return;
        }
    std::vector<xml_node> all;
    all.reserve(markIndex->all.size());
    for (const xml_node n : markIndex->all) {
        const auto it = replaced.find(n.internal_object());
        if (it == replaced.end())
            all.push_back(n);
        else if (it->second)
            all.push_back(it->second);
    }
    markIndex->all = std::move(all);
    markIndex->derive();
}

namespace {

// Whether `x` stands before `y` in document order. Only the siblings between the two nodes' branches are stepped
// over, from both sides at once, so two marks near each other are ordered without a walk from the top.
bool precedes(xml_node x, xml_node y)
{
    std::vector<xml_node> upX, upY;
    for (xml_node n = x; n; n = n.parent())
        upX.push_back(n);
    for (xml_node n = y; n; n = n.parent())
        upY.push_back(n);
    auto ix = upX.rbegin(), iy = upY.rbegin();
    while (ix != upX.rend() && iy != upY.rend() && *ix == *iy) {
        ++ix;
        ++iy;
    }
    if (ix == upX.rend() || iy == upY.rend()) // one holds the other: the holder comes first
        return ix == upX.rend() && iy != upY.rend();
    const xml_node bx = *ix, by = *iy;
    for (xml_node f = bx, g = by;;) {
        f = f.next_sibling();
        if (f == by)
            return true;
        if (!f)
            return false;
        g = g.next_sibling();
        if (g == bx)
            return false;
        if (!g)
            return true;
    }
}

} // namespace

void WordDocument::Impl::marksAdded(std::initializer_list<xml_node> added)
{
    if (!markIndex)
        return;
    for (const xml_node n : added) {
        // Where marks() would find it: under the body, in nothing its walk passes over.
        xml_node up = n.parent();
        while (up && up != body && !holdsNoBookmark(up))
            up = up.parent();
        if (up != body) {
            marksChanged();
            return;
        }
    }
    std::vector<xml_node>& all = markIndex->all;
    for (const xml_node n : added) {
        const auto at = std::partition_point(all.begin(), all.end(), [&](xml_node m) { return precedes(m, n); });
        all.insert(at, n);
    }
    markIndex->derive();
}

xml_node WordDocument::Impl::findStart(const QString& name) const
{
    const MarkIndex& index = marks();
    const auto it = index.firstStart.find(name.toStdString());
    return it == index.firstStart.end() ? xml_node() : it->second;
}

xml_node WordDocument::Impl::findEnd(xml_node start) const
{
    const std::string id = start.attribute("w:id").value();
    const MarkIndex& index = marks();
    // The end follows its start, usually closely; a document that has it before the start is searched whole.
    if (const auto ends = index.endsById.find(id); ends != index.endsById.end()) {
        const auto at = index.order.find(start.internal_object());
        for (const xml_node e : ends->second)
            if (at != index.order.end() && index.order.at(e.internal_object()) > at->second)
                return e;
    }
    return body.find_node([&](xml_node n) {
        return isBookmarkNode(n, "w:bookmarkEnd") && id == n.attribute("w:id").value();
    });
}

xml_node WordDocument::Impl::requireStart(const QString& name) const
{
    xml_node s = findStart(name);
    if (!s || !findEnd(s))
        throw DocumentError(QStringLiteral("文档中没有书签“%1”。").arg(name));
    return s;
}

long long WordDocument::Impl::nextBookmarkId() const
{
    constexpr long long kTop = std::numeric_limits<int>::max();
    long long top = -1;
    std::vector<long long> used;
    for (const xml_node start : bookmarkStarts()) {
        const long long id = start.attribute("w:id").as_llong();
        used.push_back(id);
        top = std::max(top, id);
    }
    if (top < kTop)
        return top + 1;
    std::sort(used.begin(), used.end());
    long long free = 0;
    for (const long long id : used)
        if (id == free)
            ++free;
    return free;
}

void WordDocument::Impl::removeNode(xml_node n)
{
    replaceMarks({{n.internal_object(), xml_node()}});
    for (Gap* g : {&a, &b})
        if (g->before == n)
            g->before = n.next_sibling();
    n.parent().remove_child(n);
}

void WordDocument::Impl::removeBookmark(xml_node start)
{
    if (xml_node end = findEnd(start))
        removeNode(end);
    removeNode(start);
}

QStringList WordDocument::bookmarks() const
try {
    QStringList names;
    for (const xml_node start : d->bookmarkStarts()) {
        // Each name once, where the start it is read by stands.
        const QString name = utf8(start.attribute("w:name").value());
        if (!name.startsWith(QLatin1Char('_')) // the word processor's own hidden marks
            && d->findStart(name) == start && d->findEnd(start))
            names << name;
    }
    return names;
} catch (...) {
    rethrowAsDocumentError();
}

bool WordDocument::hasBookmark(const QString& name) const
try {
    const xml_node s = d->findStart(name);
    return s && d->findEnd(s);
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::goToBookmark(const QString& name)
try {
    workpulse::beat();
    const xml_node s = d->requireStart(name);
    const xml_node e = d->findEnd(s);
    const xml_node cs = ancestor(s, "w:tc");
    const xml_node ce = ancestor(e, "w:tc");
    if (cs && ce && cs != ce && cs.parent().parent() == ce.parent().parent()) {
        const int ra = indexIn(cs.parent(), "w:tr"), rb = indexIn(ce.parent(), "w:tr");
        const int ca = indexIn(cs, "w:tc"), cb = indexIn(ce, "w:tc");
        d->selectCells(cs.parent().parent(), std::min(ra, rb), std::max(ra, rb), std::min(ca, cb), std::max(ca, cb));
        return;
    }
    const Gap from = {s.parent(), s.next_sibling()};
    const Gap to = {e.parent(), e};
    d->kind = Impl::Kind::Text;
    d->a = from;
    d->b = to;
    if (!d->rangeHasText(from, to)) {
        d->a = d->b = is(from.parent, "w:p") && from.parent == to.parent ? to : d->inParagraph(from);
    } else if (const QString spanned = d->textBetween(from, to); spanned.count(QLatin1Char('\n')) == spanned.size()) {
        // Paragraph ends alone: an empty paragraph's bookmark as LibreOffice writes it when the paragraph ends a
        // section, from the end of the paragraph before to the start of the one after. It is that paragraph's
        // place still, where the typing goes; a selection of the marks would join the three paragraphs, and the
        // section would end elsewhere. When the paragraph after went with a deleted section (the lab table's
        // caption before its table), the end stands among the marks the deletion left between the paragraphs,
        // and the empty paragraph is still the bookmark's place, never the end of the paragraph before it.
        Gap at = d->inParagraph(from);
        const xml_node next = from.parent.next_sibling("w:p");
        const auto endsRightAfter = [&e, &to](xml_node p) {
            if (p.next_sibling() == to.parent)
                return true;
            for (xml_node n = p.next_sibling(); n && isMarker(n); n = n.next_sibling())
                if (n == e)
                    return true;
            return false;
        };
        if (is(from.parent, "w:p") && offsetOf(from) == paragraphText(from.parent).size() && next
            && next != to.parent && endsRightAfter(next)) {
            at = gapAt(next, 0);
            // LibreOffice writes the paragraph that ends a section without the style it had: the text typed there
            // takes the style of the body text it follows (its indent), not the bare default. A heading's style it
            // never takes, which would put the text into the contents.
            xml_node ppr = next.child("w:pPr");
            const xml_node style = from.parent.child("w:pPr").child("w:pStyle");
            if (ppr.child("w:sectPr") && !ppr.child("w:pStyle") && style && d->isBodyText(from.parent))
                ppr.prepend_copy(style);
        }
        d->a = d->b = at;
    }
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::addBookmark(const QString& name)
try {
    d->rowsChanged();
    if (xml_node old = d->findStart(name))
        d->removeBookmark(old);
    const std::string id = std::to_string(d->nextBookmarkId());
    const QByteArray utf = name.toUtf8();
    Gap from = beforeSection(d->a), to = beforeSection(d->b);
    if (d->kind == Impl::Kind::Cells) {
        const xml_node first = Impl::cellAt(d->tbl, d->r0, d->c0).child("w:p");
        const std::vector<xml_node> last = childrenNamed(Impl::cellAt(d->tbl, d->r1, d->c1), "w:p");
        if (!first || last.empty())
            throw DocumentError(QStringLiteral("所选单元格中没有段落，无法添加书签。"));
        from = gapAt(first, 0);
        to = {last.back(), xml_node()};
    }
    xml_node s = from.before ? from.parent.insert_child_before("w:bookmarkStart", from.before)
                             : from.parent.append_child("w:bookmarkStart");
    s.append_attribute("w:id") = id.c_str();
    s.append_attribute("w:name") = utf.constData();
    xml_node e = to.before ? to.parent.insert_child_before("w:bookmarkEnd", to.before)
                           : to.parent.append_child("w:bookmarkEnd");
    e.append_attribute("w:id") = id.c_str();
    d->marksAdded({s, e});
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::deleteBookmark(const QString& name)
try {
    d->rowsChanged();
    d->removeBookmark(d->requireStart(name));
} catch (...) {
    rethrowAsDocumentError();
}

namespace {

// The blocks a section bookmark reaches into, as siblings: from `first` up to, not including, `after`.
struct SectionBlocks {
    xml_node parent, first, after;
};

SectionBlocks sectionBlocks(xml_node start, xml_node end)
{
    xml_node common = commonAncestor(start, end);
    if (is(common, "w:p") || is(common, "w:r"))
        common = ancestor(common, "w:p").parent();
    auto blockOf = [&common](xml_node n) {
        while (n.parent() != common)
            n = n.parent();
        return n;
    };
    const xml_node first = blockOf(start), last = blockOf(end);
    // An end at a paragraph's start, before any of its text, takes in the paragraph before it only: the word
    // processor's way of taking in a paragraph's mark. A page break LibreOffice writes there (for a paragraph that
    // begins a page) is no text.
    bool endsBefore = is(last, "w:p") && end.parent() == last;
    for (xml_node n = end.previous_sibling(); n && endsBefore; n = n.previous_sibling())
        endsBefore = !n.select_node(".//w:t[string-length(.) > 0] | .//w:tab | .//w:sym | .//w:drawing");
    return {common, first, endsBefore ? last : last.next_sibling()};
}

} // namespace

void WordDocument::deleteBookmarkedSection(const QString& name)
try {
    const xml_node s = d->requireStart(name);
    const SectionBlocks blocks = sectionBlocks(s, d->findEnd(s));
    d->setCaret(d->deleteRange({blocks.parent, blocks.first}, {blocks.parent, blocks.after}));
    if (const xml_node left = d->findStart(name))
        d->removeBookmark(left);
    d->setCaret(d->inParagraph(d->a));
} catch (...) {
    rethrowAsDocumentError();
}

bool WordDocument::bookmarksSectionWithTable(const QString& name) const
try {
    const xml_node s = d->findStart(name);
    const xml_node e = s ? d->findEnd(s) : xml_node();
    if (!e)
        return false;
    const SectionBlocks blocks = sectionBlocks(s, e);
    if (!is(blocks.first, "w:p"))
        return false;
    for (xml_node n = blocks.first; n && n != blocks.after; n = n.next_sibling())
        if (is(n, "w:tbl"))
            return true;
    return false;
} catch (...) {
    rethrowAsDocumentError();
}

QStringList WordDocument::captionFieldFaults() const
try {
    QStringList lines;
    for (const auto& [caption, fault] : office::captionFieldFaults(d->body))
        lines << QStringLiteral("表题“%1”中的编号域%2").arg(caption, fault);
    return lines;
} catch (...) {
    rethrowAsDocumentError();
}

QString WordDocument::bookmarkText(const QString& name) const
try {
    const xml_node s = d->requireStart(name);
    const xml_node e = d->findEnd(s);
    return d->textBetween({s.parent(), s.next_sibling()}, {e.parent(), e});
} catch (...) {
    rethrowAsDocumentError();
}

void WordDocument::deleteSelection()
try {
    if (d->kind == Impl::Kind::Cells) {
        d->clearSelection();
        return;
    }
    if (d->a == d->b) {
        const Gap g = d->inParagraph(d->a);
        const int offset = offsetOf(g);
        if (offset < paragraphText(g.parent).size()) {
            const Gap end = gapAt(g.parent, offset + 1);
            d->setCaret(d->deleteRange(gapAt(g.parent, offset), end));
            return;
        }
        xml_node next = g.parent.next_sibling();
        while (next && isMarker(next))
            next = next.next_sibling();
        if (is(next, "w:p"))
            d->setCaret(d->deleteRange({g.parent, xml_node()}, gapAt(next, 0)));
        return;
    }
    // Deleting the whole of what a bookmark spans removes the bookmark, as the word processor does.
    QStringList whole;
    for (const xml_node s : d->bookmarkStarts()) {
        if (Gap{s.parent(), s.next_sibling()} == d->a)
            if (xml_node e = d->findEnd(s); e && Gap{e.parent(), e} == d->b)
                whole << utf8(s.attribute("w:name").value());
    }
    d->setCaret(d->deleteRange(d->a, d->b));
    for (const QString& name : whole)
        if (xml_node s = d->findStart(name))
            d->removeBookmark(s);
    d->setCaret(d->inParagraph(d->a));
} catch (...) {
    rethrowAsDocumentError();
}

} // namespace office
