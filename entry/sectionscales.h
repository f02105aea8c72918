#pragma once
// The engineering-geological sections as the editor shows them, and the default scales of each section.
//
// Each section is a copy of the section template: the red label line "工程地质剖面编号：", the section number,
// the label line "水平比例：" and the horizontal scale denominator, "垂直比例：" and the vertical one, then one
// group per borehole: "钻孔编号：" and the borehole number, "钻孔间距：" and the spacing from the previous
// borehole. The values are read by their place after the section label; only the section labels are looked for,
// as red label lines, so a section runs from its label line to the next one (or to the end of the document).
//
// `fitsectionscales` computes, for every section in document order, the scales the sections commit takes where
// the typed scale is empty or too small (its leading number is 10 or less): the horizontal one spreads the
// section's length (the sum of its spacings) over the drawing width of the section sheet, and never exceeds 25
// times the smallest spacing above 1; the vertical one spreads the height from the highest collar down to the
// deepest hole bottom over the sheet's drawing height. Both are then raised to the next multiple of 50. Where
// both typed scales are at least 10, their integer parts are kept as they are.

#include "record/documentlines.h"

#include <QList>
#include <QString>
#include <QStringList>

class KeyedTexts;
struct Workspace;

namespace entry {

class SectionsLayout {
public:
    struct Section {
        int labelLine = 0; // the red "工程地质剖面编号：" line
        int endLine = 0;   // the next section's label line, or the line count

        int numberLine() const { return labelLine + 1; }
        int horizontalLine() const { return labelLine + 3; }
        int verticalLine() const { return labelLine + 5; }
        // Borehole group k: its number on line labelLine + 7 + 4k, its spacing two lines further on.
        int boreholeLine(int k) const { return labelLine + 7 + 4 * k; }
        int spacingLine(int k) const { return labelLine + 9 + 4 * k; }
        // Groups whose number line lies inside the section.
        int groupCount() const;
        // The line count of the section, from its label line to the next section's.
        int lineCount() const { return endLine - labelLine; }
    };

    static QString sectionLabel(); // "工程地质剖面编号："

    explicit SectionsLayout(const record::DocumentLines& document);

    const QList<Section>& sections() const { return m_sections; }
    // The text of `line` when it belongs to `section`; the empty text for a line the section does not reach.
    QString text(const Section& section, int line) const;

private:
    const record::DocumentLines& m_document;
    QList<Section> m_sections;
};

// One borehole of a section as the scale fitting reads it.
struct SectionBorehole {
    QString number;  // trimmed of blanks
    QString spacing; // as typed
};

struct SectionScaleFit {
    float horizontal = 0; // the final denominators
    float vertical = 0;
    QString horizontalText; // the integer part as decimal text: the entry of the default-scale table
    QString verticalText;
};

// The default scales of one section from its typed scales and its boreholes (up to, not including, the first
// empty number). Collar elevation and hole depth come from the borehole index; a borehole the index does not
// know adds its spacing to the section's length but no height. The drawing width is 13 (legend on,
// `optsectionlegend` 1, sheet style 2), 23 (legend on, another style), 18 (legend off, style 2) or 28; the
// drawing height 10.5 for style 2, else 18.
SectionScaleFit fitSectionScale(QStringView horizontal, QStringView vertical, const QList<SectionBorehole>& boreholes,
                                const KeyedTexts& elevations, const KeyedTexts& depths, int optsectionlegend,
                                int sectionsheetstyle);

// The smallest multiple of 50 above `value`: 50 for anything below 50, 550 for 500.
double nextMultipleOf50(double value);

// The default-scale tables: entry n holds the default of the n-th section of the document counted from 1, as
// decimal text; entry 0 is never written. They hold 101 entries and grow for a document with more sections. Each
// fit overwrites the entries of the sections it found and leaves the others as they were.
QStringList& sectionhscales();
QStringList& sectionvscales();

// The boreholes of a section as the fitting reads them: the groups up to the first empty number.
QList<SectionBorehole> sectionBoreholes(const SectionsLayout& layout, const SectionsLayout::Section& section);

// Fits the default scales of every section of the sections document in the editor into the two tables. Hides the editor (the sections commit shows it
// again) and changes nothing in its text.
void fitsectionscales(Workspace& ws);

} // namespace entry
