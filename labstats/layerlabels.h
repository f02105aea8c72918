#pragma once
// The label under which the statistics tables, the progress window and the report show a layer: the main number as
// a circled number, a Roman numeral, a capital letter or a plain number, and for a sub-layer a dash and the
// sub-number as a plain or a circled number, in the layer-number style the user chose for the section drawings:
//   1  ③  ③-1      2  Ⅲ  Ⅲ-1      3  C  C-1      4  3  3-①      5  Ⅲ  Ⅲ-①      6  C  C-①
// The label sets end at 27 (circled numbers ① to ⒇ then 21 to 27; Roman numerals Ⅰ to ⅩⅫ then 23 to 27; letters
// A to Z then 27). A number without a label of its own (0, above 27, negative) shows as the plain number rather
// than as nothing, and a style outside 1 to 6 counts as style 1, so no layer goes unnamed in a table.

#include <QString>
#include <QStringList>
#include <optional>

namespace labstats {

class LayerLabels {
public:
    // The label sets of a style, built once for a run: a change of the style takes effect with the next run.
    explicit LayerLabels(int style);

    int style() const { return m_style; }

    // The label of a layer item as the layer list holds it ("0003.1": main number 3, sub-number 1; a sub-number
    // of 0 is a main layer).
    QString layerlabel(const QString& item) const;

    QString mainLabel(long long number) const;
    QString subLabel(long long number) const;

private:
    int m_style;
    QStringList m_main; // positions 1 to 27
    QStringList m_sub;
};

} // namespace labstats
