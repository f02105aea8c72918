#!/usr/bin/env python3
"""Writes the Word templates (data/Quorvane/wordtemplate/*.docx) from their readable description.

The description lives in tools/wordtemplates/: every NAME.txt there becomes data/Quorvane/wordtemplate/NAME.docx;
the *.part files hold pieces that several templates share. The markup is explained in
tools/wordtemplates/README.txt; in short, one line is one paragraph ("h1 text", "p text", "caption text" ...),
{{NAME}} is an empty bookmark and {{NAME|text}} a bookmark over text, @begin/@end NAME put a bookmark around
whole paragraphs and tables, and @table ... @endtable describe a table row by row.

The package written is plain WordprocessingML: [Content_Types].xml, the package and document relationships,
document.xml, styles.xml (Normal, Heading 1-3 with outline levels, TOC 1-2 with dot leaders and the styles the
description names), settings.xml and, when a section carries page numbers, footer1.xml. Every member has the
same fixed time stamp and the members follow one fixed order, so the same description always gives the same
archive content.

Usage:
    tools/make_word_templates.py           write the templates
    tools/make_word_templates.py --check   only compare: exit 1 when a committed template differs
Python 3, standard library only.
"""

import argparse
import pathlib
import re
import sys
import zipfile
from xml.sax.saxutils import escape, quoteattr

HERE = pathlib.Path(__file__).resolve().parent
SOURCE_DIR = HERE / "wordtemplates"
OUTPUT_DIR = HERE.parent / "data" / "Quorvane" / "wordtemplate"

W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
ZIP_TIME = (1980, 1, 1, 0, 0, 0)

# Paper sizes in twentieths of a point (portrait width, height).
PAPER = {"A4": (11906, 16838), "A3": (16838, 23811)}
TWIPS_PER_MM = 1440 / 25.4

# Paragraph kinds of the description: style id, and whether the kind may hold text.
PARAGRAPH_KINDS = {
    "h1": "Heading1",
    "h2": "Heading2",
    "h3": "Heading3",
    "p": "BodyText",
    "pn": "BodyPlain",
    "contents": "BodyPlain",
    "item": "BodyItem",
    "center": "Centered",
    "right": "RightText",
    "cover": "CoverTitle",
    "covername": "CoverName",
    "coverline": "CoverLine",
    "title": "DocTitle",
    "caption": "TableCaption",
    "note": "TableNote",
    "blank": "Normal",
}

# Row kinds: a header row repeated on every page, a sub-heading row inside the table, a body row.
ROW_KINDS = ("hrow", "srow", "row")

# Table cell text sizes in half points: 五号 and 小五.
CELL_SIZES = {"normal": 21, "small": 18}


class DescriptionError(Exception):
    pass


# ---------------------------------------------------------------------------------------------------------------
# Reading the description


class Paragraph:
    def __init__(self, kind, text, where):
        self.kind = kind
        self.text = text
        self.where = where
        self.page_break_before = False
        self.starts = []  # block bookmarks that begin at this paragraph
        self.ends = []  # block bookmarks that end at the start of this paragraph
        self.section_end = None  # a Section when this paragraph closes one


class Cell:
    def __init__(self, text, span, continues, align, line=False):
        self.text = text
        self.span = span
        self.continues = continues  # continues the vertical merge of the cell above
        self.restarts = False  # set when a cell below continues this one
        self.align = align
        self.line = line  # a line under the cell (where a name is signed)


class Row:
    def __init__(self, kind, cells, where):
        self.kind = kind
        self.cells = cells
        self.where = where


class Table:
    def __init__(self, size, widths, where, columns=1, signatures=False, measure_mm=0):
        self.size = size
        self.measure_mm = measure_mm  # a narrower width than the text's, in millimetres; 0 for the text's width
        self.keep = False  # every paragraph keeps with the next: the table stays on one page with its caption
        self.widths = widths
        self.rows = []
        self.where = where
        self.columns = columns  # the text columns of the section the table stands in
        self.signatures = signatures  # a borderless table of labels with a signature line per name


class Section:
    def __init__(self, page_numbers, columns=1, continuous=False):
        self.page_numbers = page_numbers
        self.columns = columns
        # A continuous section goes on on the same page and keeps counting its pages; any other starts a new page
        # and, with page numbers, counts from 1.
        self.continuous = continuous


class Document:
    def __init__(self):
        self.paper = "A4"
        self.orientation = "portrait"
        self.margins_mm = (25, 25, 30, 25)  # top, bottom, left, right
        self.column_gap_mm = 0  # between the text columns of a section set in several columns
        self.cover_sizes = (44, 36, 32)  # half points of the cover's title, project name and lines (@coversizes)
        self.contents_measure_mm = 0  # the table of contents' measure: the first @measure set, 0 for the text width
        self.blocks = []
        self.sections = []
        self.styles_used = set()

    def page_size(self):
        width, height = PAPER[self.paper]
        return (height, width) if self.orientation == "landscape" else (width, height)

    def text_width(self):
        width, _ = self.page_size()
        _, _, left, right = self.margins_mm
        return width - round(left * TWIPS_PER_MM) - round(right * TWIPS_PER_MM)

    def column_gap(self):
        return round(self.column_gap_mm * TWIPS_PER_MM)

    def column_width(self, columns):
        return (self.text_width() - (columns - 1) * self.column_gap()) // columns

    def contents_indent(self):
        """How far the table of contents stands in from each side, to keep to its measure."""
        if not self.contents_measure_mm:
            return 0
        return max(0, (self.text_width() - round(self.contents_measure_mm * TWIPS_PER_MM)) // 2)


class Reader:
    """Reads one description file (and what it includes) into a Document."""

    def __init__(self, source_dir):
        self.source_dir = source_dir
        self.document = Document()
        self.including = []
        self.variables = {}
        self.table = None
        self.open_blocks = []  # (name, where) of @begin without @end yet
        self.pending_starts = []
        self.pending_ends = []
        self.pending_page_break = False
        self.current_page_numbers = False
        self.current_columns = 1  # the columns of the text sections (@columns)
        self.wide = False  # inside @wide ... @endwide
        self.measure_mm = 0  # the measure of the tables from here on (@measure)

    def read(self, name):
        self._read_file(name)
        if self.table is not None:
            raise DescriptionError(f"{self.table.where}: @table without @endtable")
        if self.open_blocks:
            name, where = self.open_blocks[-1]
            raise DescriptionError(f"{where}: @begin {name} without @end")
        if self.pending_starts or self.pending_ends:
            raise DescriptionError(f"{name}: a bookmark or section mark at the end needs a paragraph after it")
        # A document may end across the page: its last section is then the one-column one, closing the body. (An
        # empty section of columns after it would hold nothing to print, and LibreOffice lays out a one-column
        # section of long tables followed by one endlessly.)
        self.document.sections.append(Section(self.current_page_numbers, self._columns(), self._continues()))
        return self.document

    def _columns(self):
        return 1 if self.wide else self.current_columns

    def _continues(self):
        """Whether the section being opened goes on on the page of the one before (set by @wide/@endwide)."""
        return getattr(self, "_next_continuous", False)

    def _close_section(self, where, continuous_next):
        """The paragraph before ends the section being written; the next one starts on a new page or goes on."""
        previous = self._last_paragraph()
        if previous is None or self.pending_starts or self.pending_ends:
            raise DescriptionError(f"{where}: a section mark must follow a paragraph")
        previous.section_end = Section(self.current_page_numbers, self._columns(), self._continues())
        self.document.sections.append(previous.section_end)
        self._next_continuous = continuous_next

    def _read_file(self, name):
        path = self.source_dir / name
        if not path.is_file():
            where = f" (included from {self.including[-1]})" if self.including else ""
            raise DescriptionError(f"{name}: no such description file{where}")
        if name in self.including:
            raise DescriptionError(f"{name}: includes itself ({' -> '.join(self.including + [name])})")
        self.including.append(name)
        try:
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
                self._line(line.rstrip(), f"{name}:{number}")
        finally:
            self.including.pop()

    def _line(self, line, where):
        if not line or line.startswith("#"):
            return
        word, _, rest = line.partition(" ")
        if word == "@set":
            name, _, value = rest.partition(" ")
            if not re.fullmatch(r"[A-Z_0-9]+", name):
                raise DescriptionError(f"{where}: @set NAME text (NAME in capitals)")
            self.variables[name] = value.strip()
            return

        def substitute(match):
            if match.group(1) not in self.variables:
                raise DescriptionError(f"{where}: ${{{match.group(1)}}} was never set")
            return self.variables[match.group(1)]

        line = re.sub(r"\$\{([A-Z_0-9]+)\}", substitute, line)
        word, _, rest = line.partition(" ")
        rest = rest.strip()
        if self.table is not None and word not in ROW_KINDS and word != "@endtable":
            raise DescriptionError(f"{where}: only rows and @endtable may stand inside a table")
        if word == "@include":
            self._read_file(rest)
        elif word == "@page":
            self._page(rest, where)
        elif word == "@pagenumbers":
            if rest not in ("on", "off"):
                raise DescriptionError(f"{where}: @pagenumbers takes on or off")
            self.current_page_numbers = rest == "on"
        elif word == "@section":
            # The paragraph before the mark closes the section; what follows opens the next one.
            if self.wide:
                raise DescriptionError(f"{where}: @section inside @wide")
            self._close_section(where, False)
        elif word == "@columns":
            parts = rest.split()
            if len(parts) not in (1, 2) or not parts[0].isdigit() or int(parts[0]) < 1:
                raise DescriptionError(f"{where}: @columns N [GAP] (text columns, gap in millimetres)")
            self.current_columns = int(parts[0])
            if len(parts) == 2:
                self.document.column_gap_mm = float(parts[1])
        elif word in ("@wide", "@endwide"):
            if (word == "@wide") == self.wide:
                raise DescriptionError(f"{where}: {word} out of order")
            # Across the page only where the text stands in columns; elsewhere the page is one column already.
            if self.current_columns > 1:
                self._close_section(where, True)
            self.wide = word == "@wide"
        elif word == "@measure":
            try:
                self.measure_mm = float(rest)
            except ValueError:
                raise DescriptionError(f"{where}: @measure MM (0 for the text width)") from None
            if self.measure_mm < 0:
                raise DescriptionError(f"{where}: @measure MM (0 for the text width)")
            if self.measure_mm and not self.document.contents_measure_mm:
                self.document.contents_measure_mm = self.measure_mm
        elif word == "@coversizes":
            parts = rest.split()
            if len(parts) != 3 or not all(part.isdigit() for part in parts):
                raise DescriptionError(f"{where}: @coversizes TITLE NAME LINE (half points)")
            self.document.cover_sizes = tuple(int(part) for part in parts)
        elif word == "@newpage":
            self.pending_page_break = True
        elif word == "@begin":
            self._name(rest, where)
            self.open_blocks.append((rest, where))
            self.pending_starts.append(rest)
        elif word == "@end":
            if not self.open_blocks or self.open_blocks[-1][0] != rest:
                raise DescriptionError(f"{where}: @end {rest} does not close the last @begin")
            self.open_blocks.pop()
            self.pending_ends.append(rest)
        elif word in ("@table", "@signatures"):
            self._table(rest, where, signatures=word == "@signatures")
        elif word == "@endtable":
            self._end_table(where)
        elif word in ROW_KINDS:
            if self.table is None:
                raise DescriptionError(f"{where}: {word} outside a table")
            self._row(word, rest, where)
        elif word in PARAGRAPH_KINDS:
            if word == "blank" and rest:
                raise DescriptionError(f"{where}: blank takes no text")
            self._paragraph(word, rest, where)
        else:
            raise DescriptionError(f"{where}: unknown line kind {word!r}")

    def _page(self, rest, where):
        parts = rest.split()
        if len(parts) != 6 or parts[0] not in PAPER or parts[1] not in ("portrait", "landscape"):
            raise DescriptionError(f"{where}: @page PAPER portrait|landscape TOP BOTTOM LEFT RIGHT (mm)")
        try:
            margins = tuple(float(value) for value in parts[2:])
        except ValueError:
            raise DescriptionError(f"{where}: margins are millimetres") from None
        self.document.paper, self.document.orientation = parts[0], parts[1]
        self.document.margins_mm = margins

    @staticmethod
    def _name(name, where):
        if not name or " " in name:
            raise DescriptionError(f"{where}: a bookmark name is one word")

    def _paragraph(self, kind, text, where):
        paragraph = Paragraph(kind, text, where)
        self._attach_pending(paragraph)
        self.document.blocks.append(paragraph)
        self.document.styles_used.add(PARAGRAPH_KINDS[kind])

    def _attach_pending(self, paragraph):
        paragraph.ends, self.pending_ends = self.pending_ends, []
        paragraph.starts, self.pending_starts = self.pending_starts, []
        paragraph.page_break_before, self.pending_page_break = self.pending_page_break, False

    def _last_paragraph(self):
        if self.document.blocks and isinstance(self.document.blocks[-1], Paragraph):
            return self.document.blocks[-1]
        return None

    def _table(self, rest, where, signatures=False):
        if self.pending_ends:
            raise DescriptionError(f"{where}: a table cannot follow @end directly; put a paragraph first")
        if self.pending_starts:
            raise DescriptionError(f"{where}: @begin must be followed by a paragraph, not a table")
        parts = rest.split()
        size = "normal"
        keep = False
        if parts and parts[0] == "keep":
            keep = True
            parts.pop(0)
        if parts and parts[0] in CELL_SIZES:
            size = parts.pop(0)
        try:
            widths = [float(value) for value in parts]
        except ValueError:
            raise DescriptionError(f"{where}: @table [small] WIDTH... (relative column widths)") from None
        if not widths or any(value <= 0 for value in widths):
            raise DescriptionError(f"{where}: a table needs its column widths")
        if self.document.blocks and isinstance(self.document.blocks[-1], Table):
            raise DescriptionError(f"{where}: two tables need a paragraph between them")
        self.table = Table(size, widths, where, self._columns(), signatures, self.measure_mm)
        self.table.keep = keep

    def _row(self, kind, rest, where):
        if not (rest.startswith("|") and rest.endswith("|")) or len(rest) < 2:
            raise DescriptionError(f"{where}: a row is written | cell | cell |")
        cells = []
        # A | inside {{NAME|text}} belongs to the bookmark, not to the row.
        for raw in re.split(r"\|(?![^{]*\}\})", rest[1:-1]):
            text = raw.strip()
            span, align = 1, None
            match = re.match(r"^<(\d+)>\s*", text)
            if match:
                span = int(match.group(1))
                text = text[match.end():]
            match = re.match(r"^<([LRD])>\s*", text)
            if match:
                align = {"L": "left", "R": "right", "D": "distribute"}[match.group(1)]
                text = text[match.end():]
            line = text.startswith("<U>")
            if line:
                text = text[3:].strip()
            continues = text == "^"
            cells.append(Cell("" if continues else text, span, continues, align, line))
        width = sum(cell.span for cell in cells)
        if width != len(self.table.widths):
            raise DescriptionError(f"{where}: the row spans {width} columns, the table has {len(self.table.widths)}")
        if kind == "hrow" and any(row.kind != "hrow" for row in self.table.rows):
            raise DescriptionError(f"{where}: header rows (hrow) stand only at the top of a table")
        self.table.rows.append(Row(kind, cells, where))

    def _end_table(self, where):
        table = self.table
        if not table.rows:
            raise DescriptionError(f"{where}: a table without rows")
        # Vertical merges: a cell "^" continues the cell that covers the same columns in the row above.
        for index, row in enumerate(table.rows):
            column = 0
            for cell in row.cells:
                if cell.continues:
                    above = self._cell_at(table.rows[index - 1], column) if index else None
                    if above is None or above.span != cell.span:
                        raise DescriptionError(f"{row.where}: ^ has no cell of the same width above it")
                    if not above.continues:
                        above.restarts = True
                column += cell.span
        self.document.blocks.append(table)
        self.table = None

    @staticmethod
    def _cell_at(row, column):
        start = 0
        for cell in row.cells:
            if start == column:
                return cell
            start += cell.span
        return None


# ---------------------------------------------------------------------------------------------------------------
# Writing WordprocessingML

INLINE = re.compile(r"\{\{([^{}|]+)(?:\|([^{}]*))?\}\}|_\{([^{}]*)\}|\^\{([^{}]*)\}")


class Writer:
    def __init__(self, document):
        self.document = document
        self.next_id = 0
        self.open_ids = {}
        self.names = []

    def bookmark_start(self, name, where):
        if name in self.open_ids or name in self.names:
            raise DescriptionError(f"{where}: bookmark {name} given twice")
        identifier = self.next_id
        self.next_id += 1
        self.open_ids[name] = identifier
        self.names.append(name)
        return f'<w:bookmarkStart w:id="{identifier}" w:name={quoteattr(name)}/>'

    def bookmark_end(self, name):
        return f'<w:bookmarkEnd w:id="{self.open_ids.pop(name)}"/>'

    def runs(self, text, where, rpr="", starts=()):
        """Inline markup to runs: {{NAME}}, {{NAME|text}}, _{sub}, ^{super}.

        The block bookmarks `starts` begin after the paragraph's first character: LibreOffice reads a bookmark
        that begins at a paragraph's start right after a table as none, and writes one that begins and ends at
        the starts of paragraphs as two empty marks. A program deleting the block takes whole every paragraph
        and table the bookmark reaches into."""
        out = []
        pending = list(starts)

        def emit(piece, vertical=None):
            if pending and piece:
                out.append(self._run(piece[0], rpr, vertical))
                out.extend(self.bookmark_start(name, where) for name in pending)
                pending.clear()
                piece = piece[1:]
            out.append(self._run(piece, rpr, vertical))

        position = 0
        for match in INLINE.finditer(text):
            emit(text[position:match.start()])
            name, marked, sub, sup = match.groups()
            if name is not None:
                out.append(self.bookmark_start(name.strip(), where))
                if marked:
                    emit(marked)
                out.append(self.bookmark_end(name.strip()))
            elif sub is not None:
                emit(sub, "subscript")
            else:
                emit(sup, "superscript")
            position = match.end()
        emit(text[position:])
        if pending:
            raise DescriptionError(f"{where}: @begin must be followed by a paragraph with text")
        rest = INLINE.sub("", text)
        if "{{" in rest or "}}" in rest:
            raise DescriptionError(f"{where}: unbalanced bookmark braces")
        return "".join(out)

    @staticmethod
    def _run(text, rpr, vertical=None):
        if not text:
            return ""
        properties = rpr
        if vertical:
            properties += f'<w:vertAlign w:val="{vertical}"/>'
        properties = f"<w:rPr>{properties}</w:rPr>" if properties else ""
        space = ' xml:space="preserve"' if text != text.strip() else ""
        return f"<w:r>{properties}<w:t{space}>{escape(text)}</w:t></w:r>"

    def paragraph(self, paragraph):
        ppr = []
        style = PARAGRAPH_KINDS[paragraph.kind]
        if style != "Normal":
            ppr.append(f'<w:pStyle w:val="{style}"/>')
        if paragraph.page_break_before:
            ppr.append("<w:pageBreakBefore/>")
        if paragraph.kind == "contents" and self.document.contents_indent():
            indent = self.document.contents_indent()
            ppr.append(f'<w:ind w:left="{indent}" w:right="{indent}"/>')
        if paragraph.section_end is not None:
            ppr.append(self.section_properties(paragraph.section_end))
        body = []
        for name in paragraph.ends:
            body.append(self.bookmark_end(name))
        body.append(self.runs(paragraph.text, paragraph.where, starts=paragraph.starts))
        properties = f"<w:pPr>{''.join(ppr)}</w:pPr>" if ppr else ""
        return f"<w:p>{properties}{''.join(body)}</w:p>"

    def table(self, table):
        total = self.document.column_width(table.columns)
        if table.measure_mm:
            total = min(total, round(table.measure_mm * TWIPS_PER_MM))
        scale = total / sum(table.widths)
        grid = [round(width * scale) for width in table.widths]
        grid[-1] += total - sum(grid)
        size = CELL_SIZES[table.size]
        rpr = f'<w:sz w:val="{size}"/><w:szCs w:val="{size}"/>' if size != CELL_SIZES["normal"] else ""
        border = 'w:val="single" w:sz="4" w:space="0" w:color="000000"'
        sides = ("top", "left", "bottom", "right", "insideH", "insideV")
        if table.signatures:
            borders = "".join(f'<w:{side} w:val="nil"/>' for side in sides)
        else:
            borders = "".join(f"<w:{side} {border}/>" for side in sides)
        out = [
            "<w:tbl><w:tblPr>",
            f'<w:tblW w:w="{total}" w:type="dxa"/><w:jc w:val="center"/>',
            "<w:tblBorders>",
            borders,
            '</w:tblBorders><w:tblLayout w:type="fixed"/>',
            '<w:tblCellMar><w:left w:w="45" w:type="dxa"/><w:right w:w="45" w:type="dxa"/></w:tblCellMar>',
            '<w:tblLook w:val="0000" w:firstRow="0" w:lastRow="0" w:firstColumn="0" w:lastColumn="0" '
            'w:noHBand="0" w:noVBand="0"/>',
            "</w:tblPr><w:tblGrid>",
            "".join(f'<w:gridCol w:w="{width}"/>' for width in grid),
            "</w:tblGrid>",
        ]
        for row in table.rows:
            trpr = '<w:cantSplit/><w:trHeight w:val="397"/>'
            if table.signatures:
                trpr = '<w:cantSplit/><w:trHeight w:val="680"/>'
            if row.kind == "hrow":
                trpr += "<w:tblHeader/>"
            out.append(f"<w:tr><w:trPr>{trpr}</w:trPr>")
            column = 0
            for cell in row.cells:
                width = sum(grid[column:column + cell.span])
                column += cell.span
                tcpr = f'<w:tcW w:w="{width}" w:type="dxa"/>'
                if cell.span > 1:
                    tcpr += f'<w:gridSpan w:val="{cell.span}"/>'
                if cell.continues:
                    tcpr += "<w:vMerge/>"
                elif cell.restarts:
                    tcpr += '<w:vMerge w:val="restart"/>'
                if cell.line:
                    tcpr += f"<w:tcBorders><w:bottom {border}/></w:tcBorders>"
                tcpr += '<w:vAlign w:val="bottom"/>' if table.signatures else '<w:vAlign w:val="center"/>'
                style = "TableText" if row.kind == "row" else "TableHeader"
                if table.signatures:
                    style = "SignatureText"
                self.document.styles_used.add(style)
                ppr = f'<w:pStyle w:val="{style}"/>'
                if table.keep:
                    ppr += "<w:keepNext/>"
                if cell.align:
                    ppr += f'<w:jc w:val="{cell.align}"/>'
                if rpr:
                    ppr += f"<w:rPr>{rpr}</w:rPr>"
                paragraphs = cell.text.split("//") if cell.text else [""]
                content = "".join(
                    f"<w:p><w:pPr>{ppr}</w:pPr>{self.runs(part, row.where, rpr)}</w:p>" for part in paragraphs
                )
                out.append(f"<w:tc><w:tcPr>{tcpr}</w:tcPr>{content}</w:tc>")
            out.append("</w:tr>")
        out.append("</w:tbl>")
        return "".join(out)

    def section_properties(self, section):
        width, height = self.document.page_size()
        top, bottom, left, right = (round(value * TWIPS_PER_MM) for value in self.document.margins_mm)
        out = ["<w:sectPr>"]
        if section.page_numbers:
            out.append('<w:footerReference w:type="default" r:id="rIdFooter1"/>')
        if section.continuous:
            out.append('<w:type w:val="continuous"/>')
        orient = ' w:orient="landscape"' if self.document.orientation == "landscape" else ""
        out.append(f'<w:pgSz w:w="{width}" w:h="{height}"{orient}/>')
        out.append(
            f'<w:pgMar w:top="{top}" w:right="{right}" w:bottom="{bottom}" w:left="{left}" '
            f'w:header="851" w:footer="794" w:gutter="0"/>'
        )
        if section.page_numbers and not section.continuous:
            out.append('<w:pgNumType w:start="1"/>')
        if section.columns > 1:
            out.append(f'<w:cols w:num="{section.columns}" w:space="{self.document.column_gap()}"/>')
        else:
            out.append('<w:cols w:space="425"/>')
        out.append('<w:docGrid w:linePitch="312"/></w:sectPr>')
        return "".join(out)

    def document_xml(self):
        sections = self.document.sections
        body = []
        for block in self.document.blocks:
            if isinstance(block, Paragraph):
                body.append(self.paragraph(block))
            else:
                body.append(self.table(block))
        if self.open_ids:
            raise DescriptionError("bookmarks left open: " + ", ".join(self.open_ids))
        last = sections[-1]
        body.append(self.section_properties(last))
        return (
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<w:document xmlns:w="{W_NS}" xmlns:r="{R_NS}"><w:body>{"".join(body)}</w:body></w:document>'
        )


def font(east_asia, latin="Times New Roman"):
    return f'<w:rFonts w:ascii="{latin}" w:eastAsia="{east_asia}" w:hAnsi="{latin}" w:cs="{latin}"/>'


def size(half_points):
    return f'<w:sz w:val="{half_points}"/><w:szCs w:val="{half_points}"/>'


def styles_xml(document):
    text_width = document.text_width()
    title_size, name_size, line_size = document.cover_sizes
    # The contents keep to their measure: indented from both sides, the page numbers at the measure's right edge.
    indent = document.contents_indent()
    contents_tab = text_width - indent
    contents_indent = f'<w:ind w:left="{indent}" w:right="{indent}"/>' if indent else ""
    contents_indent2 = f'<w:ind w:left="{indent + 480}" w:right="{indent}"/>' if indent else '<w:ind w:left="480"/>'
    # (id, name, based on, next, paragraph properties, run properties)
    paragraph_styles = [
        ("Normal", "Normal", None, None, '<w:widowControl w:val="0"/><w:jc w:val="both"/>', ""),
        ("Heading1", "heading 1", "Normal", "BodyText",
         '<w:keepNext/><w:keepLines/><w:spacing w:before="240" w:after="120" w:line="360" w:lineRule="auto"/>'
         '<w:outlineLvl w:val="0"/>', font("黑体") + size(30)),
        ("Heading2", "heading 2", "Normal", "BodyText",
         '<w:keepNext/><w:keepLines/><w:spacing w:before="120" w:after="60" w:line="360" w:lineRule="auto"/>'
         '<w:outlineLvl w:val="1"/>', font("黑体") + size(28)),
        ("Heading3", "heading 3", "Normal", "BodyText",
         '<w:keepNext/><w:keepLines/><w:spacing w:before="60" w:after="60" w:line="360" w:lineRule="auto"/>'
         '<w:ind w:firstLine="480"/><w:outlineLvl w:val="2"/>', font("黑体") + size(24)),
        ("BodyText", "Body Text Indent Chinese", "Normal", None, '<w:ind w:firstLine="480"/>', ""),
        ("BodyPlain", "Body Text Plain", "Normal", None, "", ""),
        ("BodyItem", "Body Text Item", "Normal", None, '<w:ind w:left="480"/>', ""),
        ("Centered", "Centered Text", "Normal", None, '<w:jc w:val="center"/>', ""),
        ("RightText", "Right Text", "Normal", None, '<w:jc w:val="right"/>', ""),
        ("CoverTitle", "Cover Title", "Normal", None,
         '<w:spacing w:before="480" w:after="480" w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>',
         font("黑体") + size(title_size)),
        ("CoverName", "Cover Name", "Normal", None,
         '<w:spacing w:before="480" w:after="240" w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>',
         font("黑体") + size(name_size)),
        ("CoverLine", "Cover Line", "Normal", None,
         '<w:spacing w:before="240" w:after="240" w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>',
         font("黑体") + size(line_size)),
        ("DocTitle", "Document Title", "Normal", None,
         '<w:spacing w:before="120" w:after="120"/><w:jc w:val="center"/>', font("黑体") + size(32)),
        ("TableCaption", "Table Caption", "Normal", None,
         '<w:keepNext/><w:spacing w:before="120" w:after="60" w:line="240" w:lineRule="auto"/>'
         '<w:jc w:val="center"/>', font("黑体") + size(21)),
        ("TableNote", "Table Note", "Normal", None, '<w:spacing w:line="240" w:lineRule="auto"/>', size(18)),
        ("TableHeader", "Table Header", "Normal", None,
         '<w:spacing w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>', font("黑体") + size(21)),
        ("TableText", "Table Text", "Normal", None,
         '<w:spacing w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>', size(21)),
        ("SignatureText", "Signature Text", "Normal", None,
         '<w:spacing w:line="240" w:lineRule="auto"/>', size(28)),
        ("TOCHeading", "TOC Heading", "Normal", "Normal",
         '<w:spacing w:before="240" w:after="240"/><w:jc w:val="center"/>', font("黑体") + size(32)),
        ("TOC1", "toc 1", "Normal", "Normal",
         f'<w:tabs><w:tab w:val="right" w:leader="dot" w:pos="{contents_tab}"/></w:tabs>{contents_indent}', ""),
        ("TOC2", "toc 2", "Normal", "Normal",
         f'<w:tabs><w:tab w:val="right" w:leader="dot" w:pos="{contents_tab}"/></w:tabs>{contents_indent2}', ""),
        ("Footer", "footer", "Normal", None,
         '<w:tabs><w:tab w:val="center" w:pos="4153"/><w:tab w:val="right" w:pos="8306"/></w:tabs>'
         '<w:snapToGrid w:val="0"/><w:spacing w:line="240" w:lineRule="auto"/><w:jc w:val="center"/>', size(18)),
    ]
    out = [
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n',
        f'<w:styles xmlns:w="{W_NS}">',
        "<w:docDefaults><w:rPrDefault><w:rPr>",
        font("宋体"),
        '<w:kern w:val="2"/>',
        size(24),
        '<w:lang w:val="en-US" w:eastAsia="zh-CN" w:bidi="ar-SA"/>',
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>",
        '<w:spacing w:line="360" w:lineRule="auto"/>',
        "</w:pPr></w:pPrDefault></w:docDefaults>",
    ]
    for style_id, name, based_on, following, ppr, rpr in paragraph_styles:
        default = ' w:default="1"' if style_id == "Normal" else ""
        out.append(f'<w:style w:type="paragraph"{default} w:styleId="{style_id}"><w:name w:val="{name}"/>')
        if based_on:
            out.append(f'<w:basedOn w:val="{based_on}"/>')
        if following:
            out.append(f'<w:next w:val="{following}"/>')
        if style_id.startswith("TOC") and style_id != "TOCHeading":
            out.append('<w:uiPriority w:val="39"/><w:unhideWhenUsed/>')
        if style_id in ("Normal", "Heading1", "Heading2", "Heading3"):
            out.append("<w:qFormat/>")
        if ppr:
            out.append(f"<w:pPr>{ppr}</w:pPr>")
        if rpr:
            out.append(f"<w:rPr>{rpr}</w:rPr>")
        out.append("</w:style>")
    out.append(
        '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont">'
        '<w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/>'
        "</w:style>"
        '<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/>'
        '<w:basedOn w:val="DefaultParagraphFont"/><w:uiPriority w:val="99"/><w:unhideWhenUsed/>'
        '<w:rPr><w:color w:val="0000FF"/><w:u w:val="single"/></w:rPr></w:style>'
        '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
        '<w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/><w:tblPr>'
        '<w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>'
        '<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
        "</w:tblCellMar></w:tblPr></w:style>"
        "</w:styles>"
    )
    return "".join(out)


SETTINGS_XML = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    f'<w:settings xmlns:w="{W_NS}">'
    '<w:zoom w:percent="100"/>'
    '<w:defaultTabStop w:val="420"/>'
    '<w:characterSpacingControl w:val="compressPunctuation"/>'
    "<w:compat>"
    '<w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/>'
    "</w:compat>"
    "</w:settings>"
)

FOOTER_XML = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    f'<w:ftr xmlns:w="{W_NS}" xmlns:r="{R_NS}">'
    '<w:p><w:pPr><w:pStyle w:val="Footer"/></w:pPr>'
    '<w:r><w:t xml:space="preserve">— </w:t></w:r>'
    '<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
    '<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>'
    '<w:r><w:fldChar w:fldCharType="separate"/></w:r>'
    "<w:r><w:t>1</w:t></w:r>"
    '<w:r><w:fldChar w:fldCharType="end"/></w:r>'
    '<w:r><w:t xml:space="preserve"> —</w:t></w:r>'
    "</w:p></w:ftr>"
)

MAIN_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml"
RELS_TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def package(document):
    """The members of the .docx, in archive order."""
    writer = Writer(document)
    body = writer.document_xml()
    footer = any(section.page_numbers for section in document.sections)
    overrides = [
        ("/word/document.xml", f"{MAIN_TYPE}.document.main+xml"),
        ("/word/styles.xml", f"{MAIN_TYPE}.styles+xml"),
        ("/word/settings.xml", f"{MAIN_TYPE}.settings+xml"),
    ]
    relations = [("rIdStyles", "styles", "styles.xml"), ("rIdSettings", "settings", "settings.xml")]
    if footer:
        overrides.append(("/word/footer1.xml", f"{MAIN_TYPE}.footer+xml"))
        relations.append(("rIdFooter1", "footer", "footer1.xml"))
    content_types = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        + "".join(f'<Override PartName="{part}" ContentType="{kind}"/>' for part, kind in overrides)
        + "</Types>"
    )
    package_rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rIdDocument" Type="{RELS_TYPE}/officeDocument" Target="word/document.xml"/>'
        "</Relationships>"
    )
    document_rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        + "".join(f'<Relationship Id="{rid}" Type="{RELS_TYPE}/{kind}" Target="{target}"/>'
                  for rid, kind, target in relations)
        + "</Relationships>"
    )
    members = [
        ("[Content_Types].xml", content_types),
        ("_rels/.rels", package_rels),
        ("word/document.xml", body),
        ("word/styles.xml", styles_xml(document)),
        ("word/settings.xml", SETTINGS_XML),
    ]
    if footer:
        members.append(("word/footer1.xml", FOOTER_XML))
    members.append(("word/_rels/document.xml.rels", document_rels))
    return [(name, text.encode("utf-8")) for name, text in members], writer.names


def archive_bytes(members):
    import io

    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data, compresslevel=9)
    return buffer.getvalue()


def committed_members(path):
    """(name, date, data) of every member of a committed template, or None when it cannot be read."""
    try:
        with zipfile.ZipFile(path) as archive:
            return [(info.filename, info.date_time, archive.read(info)) for info in archive.infolist()]
    except (OSError, zipfile.BadZipFile):
        return None


def generate(source_dir):
    templates = {}
    for path in sorted(source_dir.glob("*.txt")):
        if path.name == "README.txt":
            continue
        document = Reader(source_dir).read(path.name)
        members, bookmarks = package(document)
        templates[path.stem + ".docx"] = (members, bookmarks)
    return templates


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--source", type=pathlib.Path, default=SOURCE_DIR, help=argparse.SUPPRESS)
    parser.add_argument("--out", type=pathlib.Path, default=OUTPUT_DIR, help=argparse.SUPPRESS)
    options = parser.parse_args(argv)
    try:
        templates = generate(options.source)
    except DescriptionError as error:
        print(f"make_word_templates: {error}", file=sys.stderr)
        return 2
    if not templates:
        print(f"make_word_templates: no *.txt description in {options.source}", file=sys.stderr)
        return 2
    stale = []
    for name, (members, bookmarks) in templates.items():
        target = options.out / name
        # Members are compared unpacked: the deflate stream may differ between zlib builds, the content may not.
        expected = [(member, ZIP_TIME, data) for member, data in members]
        current = committed_members(target) if target.is_file() else None
        if options.check:
            if current != expected:
                stale.append(name)
            continue
        if current != expected:
            options.out.mkdir(parents=True, exist_ok=True)
            temporary = target.with_name(target.name + ".tmp")
            temporary.write_bytes(archive_bytes(members))
            temporary.replace(target)
        print(f"{name}: {len(bookmarks)} bookmarks, {sum(len(data) for _, data in members)} bytes of XML")
    if options.check:
        extra = sorted(path.name for path in options.out.glob("*.docx") if path.name not in templates)
        if extra:
            print("make_word_templates: not made from a description: " + ", ".join(extra), file=sys.stderr)
            return 1
    if stale:
        print("make_word_templates: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
