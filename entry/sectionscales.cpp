/*
 * Works out the horizontal and vertical drawing scales of each engineering-geology section in the
 * sections document and keeps them as text in two shared tables, one slot per section.
 * SectionsLayout splits the editor's lines into sections at each label line. sectionBoreholes
 * reads a section's borehole numbers and spacings. fitSectionScale either keeps the scales the
 * user typed or derives them from spacings, collar elevations and depths. fitsectionscales runs
 * this for every section in document order and stores the results under section numbers from 1.
 */
#include "entry/sectionscales.h"

#include "settings/settingsrecord.h"
#include "core/keyedtexts.h"
#include "core/editorsurface.h"
#include "core/workspace.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <cmath>

namespace entry {

namespace {

constexpr int defaultTableSize = 101;

// Pads the table to at least 101 entries so low slots can be indexed without a size check.
QStringList& table(QStringList& t)
{
    if (t.size() < defaultTableSize)
        t.resize(defaultTableSize);
    return t;
}

void store(QStringList& t, int n, const QString& text)
{
    table(t);
    // Section numbers above 100 grow the table one slot past `n`; slot 0 is never written by
    // fitsectionscales.
    if (t.size() <= n)
        t.resize(n + 1);
    t[n] = text;
}

// The integer part as decimal text, as the sections block stores a scale.
QString integerText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(std::trunc(value), 'f', 0);
}

} // namespace

QString SectionsLayout::sectionLabel()
{
    return QStringLiteral("工程地质剖面编号：");
}

int SectionsLayout::Section::groupCount() const
{
    int k = 0;
    // Counts groups until the next group's borehole line would fall on or past the next section's
    // label.
    while (boreholeLine(k) < endLine)
        ++k;
    return k;
}

SectionsLayout::SectionsLayout(const record::DocumentLines& document)
    : m_document(document)
{
    const QString label = sectionLabel();
    int line = document.findLabel(label);
    // A section runs from its label line to the next label, or to the document's end for the last
    // one.
    while (line >= 0) {
        Section s;
        s.labelLine = line;
        const int next = document.findLabel(label, line + 1);
        s.endLine = next >= 0 ? next : document.count();
        m_sections.append(s);
        line = next;
    }
}

QString SectionsLayout::text(const Section& section, int line) const
{
    // The label line itself and lines outside the section read as empty, so a missing group line
    // gives an empty number or spacing.
    if (line <= section.labelLine || line >= section.endLine)
        return QString();
    return m_document.text(line);
}

double nextMultipleOf50(double value)
{
    // Always strictly above the value: 100 gives 150, 120 gives 150, and anything under 50 or not
    // finite gives 50.
    if (!std::isfinite(value) || value < 50)
        return 50;
    return (std::floor(value / 50) + 1) * 50;
}

SectionScaleFit fitSectionScale(QStringView horizontal, QStringView vertical, const QList<SectionBorehole>& boreholes,
                                const KeyedTexts& elevations, const KeyedTexts& depths, int optsectionlegend,
                                int sectionsheetstyle)
{
    float h = float(runtime::val(horizontal));
    float v = float(runtime::val(vertical));
    SectionScaleFit fit;

    // Typed scales of 10 or more on both axes are kept exactly; if either is below 10, both pass
    // through nextMultipleOf50, so a typed 200 becomes 250.
    if (h >= 10 && v >= 10) {
        fit.horizontal = h;
        fit.vertical = v;
    } else {
        float highestCollar = -10000.0f;
        float largestDepthBelowCollar = -10000.0f;
        float spacingSum = 0;
        float smallestSpacing = 1000.0f;
        for (const SectionBorehole& b : boreholes) {
            // The first empty number ends the borehole list.
            if (b.number.isEmpty())
                break;
            if (const auto elevation = elevations.value(b.number)) {
                const float e = float(runtime::val(*elevation));
                highestCollar = std::max(highestCollar, e);
                const float d = float(runtime::val(depths.text(b.number))) - e;
                largestDepthBelowCollar = std::max(largestDepthBelowCollar, d);
            }
            const float s = float(runtime::val(b.spacing));
            spacingSum += s;
            // A spacing of 1 or less is never the smallest: it would squeeze the section to nothing.
            if (s < smallestSpacing && s > 1)
                smallestSpacing = s;
        }

        const bool legend = optsectionlegend == 1;
        const bool narrowSheet = sectionsheetstyle == 2;
        if (h < 10 && spacingSum > 0) {
            const float width = legend ? (narrowSheet ? 13.0f : 23.0f) : (narrowSheet ? 18.0f : 28.0f);
            // Example: spacings summing 460 without legend on the wide sheet give 460·100/28 ≈
            // 1643. A smallest spacing of 20 caps this at 500, which rounds up to 550.
            h = spacingSum * 100.0f / width;
            // The closest boreholes stay at least 4 units of the drawing apart.
            if (smallestSpacing * 100.0f / 4.0f < h)
                h = smallestSpacing * 100.0f / 4.0f;
        }
        if (v < 10) {
            const float height = narrowSheet ? 10.5f : 18.0f;
            // Example: a highest collar of 12 and a largest depth difference of 30 on the wide
            // sheet give 42·100/18 ≈ 233, which rounds up to 250. With no elevations found, the
            // sentinels make this negative and the scale falls to 50.
            v = (highestCollar + largestDepthBelowCollar) * 100.0f / height;
        }
        fit.horizontal = float(nextMultipleOf50(h));
        fit.vertical = float(nextMultipleOf50(v));
    }
    fit.horizontalText = integerText(fit.horizontal);
    fit.verticalText = integerText(fit.vertical);
    return fit;
}

QStringList& sectionhscales()
{
    static QStringList scales;
    return table(scales);
}

QStringList& sectionvscales()
{
    static QStringList scales;
    return table(scales);
}

QList<SectionBorehole> sectionBoreholes(const SectionsLayout& layout, const SectionsLayout::Section& section)
{
    QList<SectionBorehole> boreholes;
    for (int k = 0; k < section.groupCount(); ++k) {
        const QString number = record::trimBlanks(layout.text(section, section.boreholeLine(k)));
        // An empty number ends the section's borehole list; groups after it are not counted.
        if (number.isEmpty())
            break;
        boreholes.append({number, layout.text(section, section.spacingLine(k))});
    }
    return boreholes;
}

void fitsectionscales(Workspace& ws)
{
    RichTextBox& editor = ws.surface->editor();
    editor.setVisible(false);
    // Without settings, the default drawing options choose the legend and sheet widths.
    const settings::DrawingOptionSet options = ws.settings ? ws.settings->options : settings::DrawingOptionSet{};

    const record::DocumentLines document(editor);
    const SectionsLayout layout(document);
    int n = 0;
    for (const SectionsLayout::Section& section : layout.sections()) {
        const SectionScaleFit fit = fitSectionScale(
            layout.text(section, section.horizontalLine()), layout.text(section, section.verticalLine()),
            sectionBoreholes(layout, section), ws.state->gcollection, ws.state->scollection,
            options.optsectionlegend, options.sectionsheetstyle);
        // Sections are numbered from 1 in document order, matching the slots of both scale tables.
        ++n;
        store(sectionhscales(), n, fit.horizontalText);
        store(sectionvscales(), n, fit.verticalText);
    }
}

} // namespace entry
