// The shipped editor templates (data/Quorvane/*.rtf) are read by position: the loaders walk a caret at fixed
// distances, the committers read values at fixed offsets from their labels, and the entry commands copy pieces
// of the template holder by their first characters. These tests load every template with the program's own
// RTF reader and rich-text box and check each of those positions, so that a template edited by hand (or a
// generator change) that moves one character is caught before a loader writes a value into a label.

#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "testsupport/testsupport.h"

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

namespace editortemplatestest {

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb black = qRgb(0, 0, 0);
const QString templateFont = QStringLiteral("宋体");

// A template as the program sees it: the text with every line break as CR LF, positions counted from 0, and the
// colour and font at every position (a line break's two positions carry the colour of the break).
struct TemplateView {
    QString text;
    std::vector<QRgb> colours;
    QString font;      // the font of the whole text; empty when it mixes fonts
    QString readError; // what the RTF reader could not read
};

// Loads the RTF into a rich-text box, as the program loads a template, and takes its text, colours and font.
TemplateView viewOf(const QByteArray& rtf)
{
    RichTextBox box;
    TemplateView view;
    QString error;
    if (!box.setTextRtf(rtf, &error))
        view.readError = error.isEmpty() ? QStringLiteral("unreadable RTF") : error;
    view.text = box.text();
    const int size = int(view.text.size());
    view.colours.assign(size_t(size), 0u);
    for (int i = 0; i < size;) {
        // A line break is selected whole: its two characters are one paragraph mark of the document.
        const int length = view.text.mid(i, 2) == QStringLiteral("\r\n") ? 2 : 1;
        box.select(i, length);
        const std::optional<QColor> colour = box.selColor();
        for (int k = 0; k < length; ++k)
            view.colours[size_t(i + k)] = colour ? colour->rgb() : 0u;
        i += length;
    }
    box.select(0, size);
    view.font = box.selFontName().value_or(QString());
    return view;
}

// What a rule checks; each row of the table names one template, the label it starts from and the position or
// distance the program relies on.
enum class Rule {
    LabelAt,       // the label's first occurrence stands at `expected`
    LabelLine,     // the label starts a red line of exactly `expected` characters (label and padding blanks)
    ValueAfter,    // the value area starts `expected` characters after the label: end of a black-padded line
    ValueChain,    // from offset 0, `count` empty value lines, each `expected` characters after the one before
    Distance,      // the first `other` after the label stands `expected` characters after the label
    LayerArea,     // per-layer area: from label + `expected`, `count` entries 39 / 45 characters apart
    ItemArea,      // sample or test list: `count` entries of `expected` value lines, then a closing entry
    Series,        // penetration series: the label lines and value lines at their line numbers
    SeriesValue,   // the value `expected` lines below the series label reads `other`
    HolderEntries, // `count` layer entries of `expected` characters from offset 0
    EmptyGroup,    // the `expected` characters from the label are one empty borehole group
    EndsAfter,     // the text ends `expected` characters after the label's last occurrence, with a line break
    RedLabel,      // the label is present and red
    Colours,       // every character is red or black and every line break black; the font is 宋体
};

struct TemplateCase {
    QString file;
    Rule rule;
    QString label;
    int expected = 0;
    int count = 0;
    QString other;
};

const QString overview = QStringLiteral("新建工程概况.rtf");
const QString dptOverview = QStringLiteral("动探新建工程概况.rtf");
const QString sectionTemplate = QStringLiteral("新建工程地质剖面.rtf");
const QString emptySections = QStringLiteral("NEW新建工程地质剖面.rtf");
const QString loader = QStringLiteral("OPENZKTORTF输入新孔.rtf");
const QString dptLoader = QStringLiteral("动探OPENZKTORTF输入新孔.rtf");
const QString newBorehole = QStringLiteral("输入新孔.rtf");
const QString dptNewBorehole = QStringLiteral("动探输入新孔.rtf");
const QString holder = QStringLiteral("NEW输入新孔.rtf");

const QStringList allTemplates = {overview, dptOverview, sectionTemplate, emptySections, loader,
                                  dptLoader,  newBorehole, dptNewBorehole,  holder};

// Borehole parts have 101 boundary depths at most (100 layers); a section up to 200 boreholes.
constexpr int layerEntries = 101;
constexpr int itemEntries = 150;
constexpr int sectionPairs = 200;

const QStringList overviewFields = {
    QStringLiteral("工程名称："), QStringLiteral("委托单位："), QStringLiteral("勘察单位："),
    QStringLiteral("基点X座标："), QStringLiteral("基点Y座标："), QStringLiteral("基点文字描述："),
    QStringLiteral("基线X1座标："), QStringLiteral("基线Y1座标："), QStringLiteral("基线X2座标："),
    QStringLiteral("基线Y2座标："), QStringLiteral("基线方位："), QStringLiteral("基线文字描述："),
    QStringLiteral("平面图比例尺："), QStringLiteral("平面图图表号："), QStringLiteral("剖面图图表号："),
    QStringLiteral("柱状图图表号："), QStringLiteral("勘察区范围："), QStringLiteral("工程概况："),
    QStringLiteral("技术要求："), QStringLiteral("工作方法："), QStringLiteral("测量方法："),
    QStringLiteral("地形地貌："), QStringLiteral("地质简况："), QStringLiteral("场地稳定性："),
    QStringLiteral("水文地质条件："), QStringLiteral("基础持力层："), QStringLiteral("基础型式："),
};

// The field labels of the hidden label list, which tracks the field at the caret; the last one is the overview's.
const QStringList list3Labels = {
    QStringLiteral("钻孔编号："), QStringLiteral("分层孔深："), QStringLiteral("岩性描述："),
    QStringLiteral("分层号："), QStringLiteral("成因符号："), QStringLiteral("状态密度："),
    QStringLiteral("含水量："), QStringLiteral("容许承载力："), QStringLiteral("极限摩阻力："),
    QStringLiteral("原状样样品编号及取样深度："), QStringLiteral("扰动样样品编号及取样深度："),
    QStringLiteral("岩样样品编号及取样深度："), QStringLiteral("标贯击数、测试深度及杆长："),
    QStringLiteral("重Ⅱ击数、测试深度及杆长："), QStringLiteral("连续动力触探类型："),
    QStringLiteral("连续动探阵击击数："), QStringLiteral("工程名称："),
};

// Header label lines of a borehole document, 7 characters each; the 14th is the depth label.
const QStringList headerLabels = {
    QStringLiteral("钻孔编号："), QStringLiteral("孔口X座标："), QStringLiteral("孔口Y座标："),
    QStringLiteral("孔口高程："), QStringLiteral("开孔年份："), QStringLiteral("开孔月份："),
    QStringLiteral("开孔日期："), QStringLiteral("终孔年份："), QStringLiteral("终孔月份："),
    QStringLiteral("终孔日期："), QStringLiteral("柱状图比例："), QStringLiteral("水位埋深："),
    QStringLiteral("钻孔类别："), QStringLiteral("钻机型号："), QStringLiteral("分层孔深："),
};

const QString undisturbed = QStringLiteral("原状样样品编号及取样深度：");
const QString disturbed = QStringLiteral("扰动样样品编号及取样深度：");
const QString rock = QStringLiteral("岩样样品编号及取样深度：");
const QString spt = QStringLiteral("标贯击数、测试深度及杆长：");
const QString heavy = QStringLiteral("重Ⅱ击数、测试深度及杆长：");
const QString seriesLabel = QStringLiteral("连续动力触探类型：");
const QString curveLabel = QStringLiteral("动探曲线比例(每厘米的击数)：");
const QString blowsLabel = QStringLiteral("连续动探阵击击数：");
const QString sectionLabel = QStringLiteral("工程地质剖面编号：");
const QString holeLabel = QStringLiteral("钻孔编号：");
const QString spacingLabel = QStringLiteral("钻孔间距：");

std::vector<TemplateCase> templateCases()
{
    std::vector<TemplateCase> cases;
    auto add = [&cases](const QString& file, Rule rule, const QString& label, int expected = 0, int count = 0,
                        const QString& other = QString()) {
        cases.push_back({file, rule, label, expected, count, other});
    };

    for (const QString& file : allTemplates)
        add(file, Rule::Colours, QString());

    // Overview: "工程名称：" at 2, two layout characters, the name at 11; every field one label line and one
    // value line; the text ends with the 27th value line, where committing and opening stop.
    for (const QString& file : {overview, dptOverview}) {
        add(file, Rule::LabelAt, overviewFields[0], 2);
        add(file, Rule::ValueAfter, overviewFields[0], 9);
        for (int i = 0; i < overviewFields.size(); ++i) {
            add(file, Rule::LabelLine, overviewFields[i], int(overviewFields[i].size()));
            add(file, Rule::RedLabel, overviewFields[i]);
            if (i + 1 < overviewFields.size())
                add(file, Rule::Distance, overviewFields[i], int(overviewFields[i].size()) + (i == 0 ? 6 : 4), 0,
                    overviewFields[i + 1]);
        }
        add(file, Rule::EndsAfter, overviewFields.last(), int(overviewFields.last().size()) + 4);
    }

    // Sections: one section copy starting with a line break; every value 13 characters after the end of the
    // one before (number, two scales, then number and spacing per borehole); 9-character label lines.
    add(sectionTemplate, Rule::LabelAt, sectionLabel, 2);
    add(sectionTemplate, Rule::ValueChain, QString(), 13, 3 + 2 * sectionPairs);
    add(sectionTemplate, Rule::EndsAfter, spacingLabel, 13);
    add(emptySections, Rule::LabelAt, sectionLabel, 2);
    add(emptySections, Rule::ValueChain, QString(), 13, 5);
    add(emptySections, Rule::EndsAfter, spacingLabel, 13);
    add(emptySections, Rule::EmptyGroup, holeLabel, 26);
    for (const QString& file : {sectionTemplate, emptySections, holder}) {
        add(file, Rule::LabelLine, sectionLabel, 9);
        add(file, Rule::LabelLine, QStringLiteral("水平比例："), 9);
        add(file, Rule::LabelLine, QStringLiteral("垂直比例："), 9);
        add(file, Rule::LabelLine, holeLabel, 9);
        add(file, Rule::LabelLine, spacingLabel, 9);
        add(file, Rule::Distance, sectionLabel, 39, 0, holeLabel);
    }

    // Borehole documents: header values 11 apart from offset 11, the depth line, the labels of the field list.
    for (const QString& file : {loader, dptLoader, newBorehole, dptNewBorehole}) {
        add(file, Rule::LabelAt, holeLabel, 2);
        add(file, Rule::ValueAfter, holeLabel, 9);
        add(file, Rule::ValueChain, QString(), 11, int(headerLabels.size()));
        for (const QString& label : headerLabels)
            add(file, Rule::LabelLine, label, 7);
        for (int i = 0; i + 1 < list3Labels.size(); ++i)
            add(file, Rule::RedLabel, list3Labels[i]);
        add(file, Rule::RedLabel, curveLabel);
        add(file, Rule::Distance, QStringLiteral("分层孔深："), 11, 0, QStringLiteral("岩性描述："));
        add(file, Rule::Series, seriesLabel);
        add(file, Rule::EndsAfter, blowsLabel, 17);
    }

    // Loader templates: the seven per-layer areas and the five item areas of the caret walk.
    for (const QString& file : {loader, dptLoader}) {
        const struct {
            const char* label;
            int line; // characters of the label line
            int skip; // where the walk stands relative to the label when it looks for the first entry
        } areas[] = {{"岩性描述：", 8, 7}, {"分层号：", 4, 3},     {"成因符号：", 5, 4},   {"状态密度：", 5, 4},
                     {"含水量：", 4, 3},   {"容许承载力：", 7, 6}, {"极限摩阻力：", 7, 6}};
        for (const auto& area : areas) {
            add(file, Rule::LabelLine, QString::fromUtf8(area.label), area.line);
            add(file, Rule::LayerArea, QString::fromUtf8(area.label), area.skip, layerEntries);
        }
        add(file, Rule::ItemArea, undisturbed, 3, itemEntries, disturbed);
        add(file, Rule::ItemArea, disturbed, 3, itemEntries, rock);
        add(file, Rule::ItemArea, rock, 3, itemEntries, spt);
        add(file, Rule::ItemArea, spt, 4, itemEntries, heavy);
        add(file, Rule::ItemArea, heavy, 4, itemEntries, seriesLabel);
    }

    // New-borehole documents: each per-layer label with one empty line, one closing entry per list.
    for (const QString& file : {newBorehole, dptNewBorehole}) {
        const QStringList layers = {QStringLiteral("岩性描述："), QStringLiteral("分层号："),
                                    QStringLiteral("成因符号："), QStringLiteral("状态密度："),
                                    QStringLiteral("含水量："),   QStringLiteral("容许承载力："),
                                    QStringLiteral("极限摩阻力："), undisturbed};
        add(file, Rule::LabelLine, layers[0], 7);
        for (int i = 0; i + 1 < layers.size(); ++i)
            add(file, Rule::Distance, layers[i], (i == 0 ? 7 : int(layers[i].size())) + 4, 0, layers[i + 1]);
        add(file, Rule::ItemArea, undisturbed, 3, 0, disturbed);
        add(file, Rule::ItemArea, disturbed, 3, 0, rock);
        add(file, Rule::ItemArea, rock, 3, 0, spt);
        add(file, Rule::ItemArea, spt, 4, 0, heavy);
        add(file, Rule::ItemArea, heavy, 4, 0, seriesLabel);
    }
    for (const QString& file : {loader, newBorehole, holder}) {
        add(file, Rule::SeriesValue, seriesLabel, 1, 0, QString());
        add(file, Rule::SeriesValue, seriesLabel, 3, 0, QString());
        add(file, Rule::SeriesValue, seriesLabel, 5, 0, QString());
    }
    for (const QString& file : {dptLoader, dptNewBorehole}) {
        add(file, Rule::SeriesValue, seriesLabel, 1, 0, QStringLiteral("重型"));
        add(file, Rule::SeriesValue, seriesLabel, 3, 0, QStringLiteral("10"));
        add(file, Rule::SeriesValue, seriesLabel, 5, 0, QStringLiteral("10"));
    }
    for (const QString& file : {loader, dptLoader, newBorehole, dptNewBorehole, holder})
        add(file, Rule::SeriesValue, seriesLabel, 7, 0, QString());

    // Template holder: 83-character layer entries from 0; the entry labels alone on their lines (15 characters
    // with the line break); the series up to the section; the 65-character section head; the 26-character
    // group, after which only two characters follow.
    add(holder, Rule::HolderEntries, QString(), 83, layerEntries);
    for (const QString& label : {undisturbed, disturbed, rock, spt, heavy})
        add(holder, Rule::LabelLine, label, 13);
    add(holder, Rule::Series, seriesLabel, 0, 0, sectionLabel);
    add(holder, Rule::EmptyGroup, holeLabel, 26);
    add(holder, Rule::EndsAfter, holeLabel, 28);
    for (const QString& label : {undisturbed, disturbed, rock, spt, heavy, seriesLabel, blowsLabel, sectionLabel})
        add(holder, Rule::RedLabel, label);
    return cases;
}

// Runs the rows of one template over its view and collects what does not hold.
class Checker {
public:
    Checker(const QString& file, const TemplateView& view) : m_file(file), m_view(view) {}

    QStringList problems() const { return m_problems; }

    void run(const TemplateCase& c)
    {
        switch (c.rule) {
        case Rule::LabelAt: labelAt(c); break;
        case Rule::LabelLine: labelLine(c); break;
        case Rule::ValueAfter: valueAfter(c); break;
        case Rule::ValueChain: valueChain(c); break;
        case Rule::Distance: distance(c); break;
        case Rule::LayerArea: layerArea(c); break;
        case Rule::ItemArea: itemArea(c); break;
        case Rule::Series: series(c); break;
        case Rule::SeriesValue: seriesValue(c); break;
        case Rule::HolderEntries: holderEntries(c); break;
        case Rule::EmptyGroup: emptyGroup(c); break;
        case Rule::EndsAfter: endsAfter(c); break;
        case Rule::RedLabel: redLabel(c); break;
        case Rule::Colours: colours(); break;
        }
    }

private:
    const QString& text() const { return m_view.text; }

    void problem(const QString& what) { m_problems << m_file + QStringLiteral(": ") + what; }

    // First occurrence of the label, or -1 with a problem reported.
    qsizetype find(const QString& label)
    {
        const qsizetype at = text().indexOf(label);
        if (at < 0)
            problem(QStringLiteral("\"%1\" is missing").arg(label));
        return at;
    }

    qsizetype lineEnd(qsizetype from) const { return text().indexOf(QStringLiteral("\r\n"), from); }
    bool isLineStart(qsizetype at) const { return at == 0 || (at >= 2 && text().mid(at - 2, 2) == "\r\n"); }
    QRgb colourAt(qsizetype at) const
    {
        return at >= 0 && size_t(at) < m_view.colours.size() ? m_view.colours[size_t(at)] : 0u;
    }

    bool allRed(qsizetype from, qsizetype to) const
    {
        for (qsizetype i = from; i < to; ++i)
            if (colourAt(i) != red)
                return false;
        return true;
    }

    // An empty value line starts at `at`: a line start followed directly by its black line break.
    bool isEmptyValueLine(qsizetype at) const
    {
        return isLineStart(at) && text().mid(at, 2) == "\r\n" && colourAt(at) == black;
    }

    void labelAt(const TemplateCase& c)
    {
        const qsizetype at = find(c.label);
        if (at >= 0 && at != c.expected)
            problem(QStringLiteral("\"%1\" stands at %2, not at %3").arg(c.label).arg(at).arg(c.expected));
    }

    void labelLine(const TemplateCase& c)
    {
        const qsizetype at = find(c.label);
        if (at < 0)
            return;
        const qsizetype end = lineEnd(at);
        const QString line = text().mid(at, end - at);
        if (!isLineStart(at))
            problem(QStringLiteral("\"%1\" does not start its line").arg(c.label));
        else if (line.size() != c.expected || line.mid(c.label.size()).trimmed().size() != 0)
            problem(QStringLiteral("the line of \"%1\" is \"%2\" (%3 characters), not the label padded with blanks "
                                   "to %4")
                        .arg(c.label, line)
                        .arg(line.size())
                        .arg(c.expected));
        else if (!allRed(at, end))
            problem(QStringLiteral("the line of \"%1\" is not red to its end").arg(c.label));
        else if (colourAt(end) != black)
            problem(QStringLiteral("the line break after \"%1\" is not black").arg(c.label));
    }

    void valueAfter(const TemplateCase& c)
    {
        const qsizetype at = find(c.label);
        if (at < 0)
            return;
        const qsizetype value = at + c.expected;
        const qsizetype start = text().lastIndexOf(QStringLiteral("\r\n"), value - 1) + 2;
        bool padded = start > at + c.label.size();
        for (qsizetype i = start; padded && i < value; ++i)
            padded = text()[i] == QLatin1Char(' ') && colourAt(i) == black;
        if (!padded || text().mid(value, 2) != "\r\n" || colourAt(value) != black)
            problem(QStringLiteral("the value of \"%1\" does not start %2 characters after the label, at the end "
                                   "of a black line")
                        .arg(c.label)
                        .arg(c.expected));
    }

    void valueChain(const TemplateCase& c)
    {
        qsizetype at = 0;
        for (int k = 1; k <= c.count; ++k) {
            at += c.expected;
            if (!isEmptyValueLine(at)) {
                problem(QStringLiteral("value %1 is not an empty black line %2 characters after %3 (at %4)")
                            .arg(k)
                            .arg(c.expected)
                            .arg(k == 1 ? QStringLiteral("the start") : QStringLiteral("value %1").arg(k - 1))
                            .arg(at));
                return;
            }
        }
    }

    void distance(const TemplateCase& c)
    {
        const qsizetype at = find(c.label);
        if (at < 0)
            return;
        const qsizetype next = text().indexOf(c.other, at + 1);
        if (next - at != c.expected)
            problem(QStringLiteral("\"%1\" stands %2 characters after \"%3\", not %4")
                        .arg(c.other)
                        .arg(next < 0 ? -1 : next - at)
                        .arg(c.label)
                        .arg(c.expected));
    }

    // A depth placeholder: red blanks to the end of a red separator line whose 18-hyphen run lies before it,
    // with room for a 40-character depth.
    bool isPlaceholder(qsizetype at) const
    {
        const qsizetype start = text().lastIndexOf(QStringLiteral("\r\n"), at) + 2;
        const qsizetype end = lineEnd(at);
        if (start < 2 || end < 0 || end - at < 40 || !allRed(start, end))
            return false;
        if (!text().mid(start, at - start).contains(QStringLiteral("------------------")))
            return false;
        return text().mid(at, end - at).trimmed().isEmpty();
    }

    void layerArea(const TemplateCase& c)
    {
        const qsizetype label = find(c.label);
        if (label < 0)
            return;
        qsizetype value = label + c.expected; // where the walk stands before the first entry
        for (int j = 0; j < c.count; ++j) {
            const qsizetype depth = value + 39;
            value = depth + 45;
            if (!isPlaceholder(depth)) {
                problem(QStringLiteral("entry %1 of \"%2\": no depth placeholder 39 characters after %3")
                            .arg(j + 1)
                            .arg(c.label)
                            .arg(j == 0 ? QStringLiteral("the walk's start") : QStringLiteral("the previous value")));
                return;
            }
            if (!isEmptyValueLine(value)) {
                problem(QStringLiteral("entry %1 of \"%2\": no empty black value line 45 characters after its depth")
                            .arg(j + 1)
                            .arg(c.label));
                return;
            }
        }
        if (text().mid(value + 2, 18) == QStringLiteral("------------------") || colourAt(value + 2) != red)
            problem(QStringLiteral("\"%1\" does not end after %2 entries with the next label")
                        .arg(c.label)
                        .arg(c.count));
    }

    void itemArea(const TemplateCase& c)
    {
        qsizetype label = find(c.label);
        if (label < 0)
            return;
        for (int entry = 0; entry <= c.count; ++entry) {
            if (text().mid(label, c.label.size()) != c.label || !isLineStart(label)) {
                problem(QStringLiteral("entry %1 of \"%2\": the label does not follow 17 characters after the last "
                                       "value line")
                            .arg(entry + 1)
                            .arg(c.label));
                return;
            }
            const int lines = entry < c.count ? c.expected : 1; // the closing entry has one empty line
            qsizetype point = label + 15;
            for (int k = 0; k < lines; ++k, point += 2) {
                if (!isEmptyValueLine(point)) {
                    problem(QStringLiteral("entry %1 of \"%2\": value line %3 is not an empty black line at %4 (%5)")
                                .arg(entry + 1)
                                .arg(c.label)
                                .arg(k + 1)
                                .arg(point)
                                .arg(k == 0 ? QStringLiteral("15 after the label")
                                            : QStringLiteral("2 after the one before")));
                    return;
                }
            }
            label = point; // the next entry's label: 17 characters after the last value line
        }
        if (text().mid(label, c.other.size()) != c.other)
            problem(QStringLiteral("the closing entry of \"%1\" is not followed by \"%2\"").arg(c.label, c.other));
    }

    // Lines of a series, counted from its label line.
    void series(const TemplateCase& c)
    {
        qsizetype at = find(c.label);
        if (at < 0)
            return;
        const QStringList labels = {seriesLabel, QString(), curveLabel, QString(), QStringLiteral("阵击贯入量(cm)："),
                                    QString(), QStringLiteral("起始孔深(m)："), QString(), blowsLabel,
                                    QString(), QString(), QString()};
        for (int line = 0; line < labels.size(); ++line) {
            const qsizetype end = lineEnd(at);
            if (end < 0) {
                problem(QStringLiteral("the series ends before its line %1").arg(line));
                return;
            }
            const QString content = text().mid(at, end - at);
            if (!labels[line].isEmpty() && (content != labels[line] || !allRed(at, end)))
                problem(QStringLiteral("series line %1 is \"%2\", not the red label \"%3\"")
                            .arg(line)
                            .arg(content, labels[line]));
            if (line >= 9 && !content.isEmpty())
                problem(QStringLiteral("series line %1 (a reading) is not empty").arg(line));
            if (colourAt(end) != black)
                problem(QStringLiteral("the line break of series line %1 is not black").arg(line));
            at = end + 2;
        }
        // What follows the empty reading: the end of the text, or (in the holder) the section.
        if (c.other.isEmpty() ? at != text().size() : text().mid(at, c.other.size()) != c.other)
            problem(QStringLiteral("the series is not followed by %1")
                        .arg(c.other.isEmpty() ? QStringLiteral("the end of the text") : c.other));
    }

    void seriesValue(const TemplateCase& c)
    {
        qsizetype at = find(c.label);
        if (at < 0)
            return;
        for (int k = 0; k < c.expected && at >= 0; ++k)
            at = lineEnd(at) + 2;
        const qsizetype end = lineEnd(at);
        const QString value = text().mid(at, end - at);
        if (value != c.other)
            problem(QStringLiteral("series line %1 holds \"%2\", not \"%3\"").arg(c.expected).arg(value, c.other));
        for (qsizetype i = at; i <= end; ++i)
            if (colourAt(i) != black) {
                problem(QStringLiteral("series line %1 is not black").arg(c.expected));
                break;
            }
    }

    void holderEntries(const TemplateCase& c)
    {
        for (int j = 0; j < c.count; ++j) {
            const qsizetype start = qsizetype(j) * c.expected;
            const QString separator = text().mid(start, 79);
            const qsizetype run = separator.indexOf(QStringLiteral("------------------"));
            const bool ok = separator.size() == 79 && text().mid(start + 79, 4) == "\r\n\r\n" && run >= 0 &&
                            run + 18 <= 34 && separator.mid(34).trimmed().isEmpty() && allRed(start, start + 79) &&
                            colourAt(start + 79) == black && colourAt(start + 81) == black;
            if (!ok) {
                problem(QStringLiteral("layer entry %1 at %2 is not a 79-character red separator (18 hyphens before "
                                       "column 34, blanks from column 34) followed by an empty line")
                            .arg(j + 1)
                            .arg(start));
                return;
            }
        }
    }

    void emptyGroup(const TemplateCase& c)
    {
        const qsizetype at = find(c.label);
        if (at < 0)
            return;
        const QString group = QStringLiteral("钻孔编号：    \r\n\r\n钻孔间距：    \r\n\r\n");
        const bool ok = text().mid(at, c.expected) == group && allRed(at, at + 9) && allRed(at + 13, at + 22) &&
                        colourAt(at + 9) == black && colourAt(at + 11) == black && colourAt(at + 22) == black &&
                        colourAt(at + 24) == black;
        if (!ok || group.size() != c.expected)
            problem(QStringLiteral("the %1 characters from \"%2\" are not one empty borehole group")
                        .arg(c.expected)
                        .arg(c.label));
    }

    void endsAfter(const TemplateCase& c)
    {
        const qsizetype at = text().lastIndexOf(c.label);
        if (at < 0) {
            problem(QStringLiteral("\"%1\" is missing").arg(c.label));
            return;
        }
        if (text().size() - at != c.expected || !text().endsWith(QStringLiteral("\r\n")))
            problem(QStringLiteral("the text ends %1 characters after the last \"%2\", not %3 with a line break")
                        .arg(text().size() - at)
                        .arg(c.label)
                        .arg(c.expected));
    }

    void redLabel(const TemplateCase& c)
    {
        const qsizetype at = find(c.label);
        if (at >= 0 && !allRed(at, at + c.label.size()))
            problem(QStringLiteral("\"%1\" is not red").arg(c.label));
    }

    void colours()
    {
        for (qsizetype i = 0; i < text().size(); ++i) {
            const QRgb colour = colourAt(i);
            const bool lineBreak = text()[i] == QLatin1Char('\r') || text()[i] == QLatin1Char('\n');
            if ((colour != red && colour != black) || (lineBreak && colour != black)) {
                problem(QStringLiteral("position %1 is neither a red label nor black text (#%2)")
                            .arg(i)
                            .arg(colour & 0xffffff, 6, 16, QLatin1Char('0')));
                break;
            }
        }
        if (m_view.font != templateFont)
            problem(QStringLiteral("the text is set in \"%1\", not only in %2").arg(m_view.font, templateFont));
    }

    QString m_file;
    const TemplateView& m_view;
    QStringList m_problems;
};

// Every problem of one template's RTF, checked against its rows of the table.
QStringList checkEditorTemplate(const QString& file, const QByteArray& rtf)
{
    const TemplateView view = viewOf(rtf);
    if (!view.readError.isEmpty())
        return {file + QStringLiteral(": ") + view.readError};
    Checker checker(file, view);
    for (const TemplateCase& c : templateCases())
        if (c.file == file)
            checker.run(c);
    return checker.problems();
}

QString shippedTemplate(const QString& file)
{
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/") + file;
}

QByteArray readShipped(const QString& file)
{
    QFile f(shippedTemplate(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The RTF form of a text as the generator writes it: non-ASCII characters as \'hh GBK bytes.
QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            out += char(ch.unicode());
            continue;
        }
        for (const char byte : textfile::encode(QString(ch)).value_or(QByteArray()))
            out += "\\'" + QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
    }
    return out;
}

} // namespace

TEST(EditorTemplates, EveryShippedTemplateHoldsThePositionsTheProgramReadsAndWrites)
{
    for (const QString& file : allTemplates) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray rtf = readShipped(file);
        ASSERT_FALSE(rtf.isEmpty()) << "missing " << shippedTemplate(file).toStdString();
        EXPECT_EQ(checkEditorTemplate(file, rtf), QStringList());
    }
}

TEST(EditorTemplates, ARemovedPaddingBlankOrARecolouredLabelIsReported)
{
    const struct {
        QString file;
        QByteArray from, to; // the first `from` of the RTF becomes `to`: one padding blank fewer, or a black label
        QString reported;    // part of the problem the check must report
    } cases[] = {
        {overview, "\\cf2   \\par", "\\cf2  \\par", QStringLiteral("value of \"工程名称：\" does not start 9")},
        {newBorehole, rtfText(QStringLiteral("钻孔编号：  ")), rtfText(QStringLiteral("钻孔编号： ")),
         QStringLiteral("the line of \"钻孔编号：\" is")},
        {loader, rtfText(QStringLiteral("孔口高程：  ")), rtfText(QStringLiteral("孔口高程： ")),
         QStringLiteral("value 4 is not an empty black line 11 characters")},
        {loader, rtfText(QStringLiteral("容许承载力： ")), rtfText(QStringLiteral("容许承载力：")),
         QStringLiteral("entry 1 of \"容许承载力：\"")},
        {loader, rtfText(QStringLiteral("岩样样品编号及取样深度： ")), rtfText(QStringLiteral("岩样样品编号及取样深度：")),
         QStringLiteral("entry 1 of \"岩样样品编号及取样深度：\": value line 1")},
        {sectionTemplate, rtfText(QStringLiteral("水平比例：    ")), rtfText(QStringLiteral("水平比例：   ")),
         QStringLiteral("value 2 is not an empty black line 13 characters")},
        {holder, rtfText(QStringLiteral("钻孔间距：    ")), rtfText(QStringLiteral("钻孔间距：   ")),
         QStringLiteral("are not one empty borehole group")},
        {holder, QByteArray(34, '-') + QByteArray(45, ' '), QByteArray(34, '-') + QByteArray(44, ' '),
         QStringLiteral("layer entry 1 at 0 is not a 79-character")},
        {dptOverview, "\\cf1 " + rtfText(QStringLiteral("基础型式：")), "\\cf2 " + rtfText(QStringLiteral("基础型式：")),
         QStringLiteral("\"基础型式：\" is not red")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.file + QStringLiteral(" / ") + c.reported).toStdString());
        QByteArray rtf = readShipped(c.file);
        const qsizetype at = rtf.indexOf(c.from);
        ASSERT_GE(at, 0);
        rtf.replace(at, c.from.size(), c.to);
        const QStringList problems = checkEditorTemplate(c.file, rtf);
        const QString reported = problems.join(QLatin1Char('\n'));
        EXPECT_TRUE(reported.contains(c.reported)) << reported.toStdString();
    }
}

// The committed templates are exactly what the generator makes of their description, so nobody edits an RTF
// file by hand and loses it at the next generation.
TEST(EditorTemplates, CommittedFilesMatchTheirDescription)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString script = QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_editor_templates.py");
    QProcess generator;
    generator.start(python, {script, QStringLiteral("--check")});
    ASSERT_TRUE(generator.waitForFinished(60000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
}

} // namespace editortemplatestest
