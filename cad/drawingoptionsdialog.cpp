#include "cad/drawingoptionsdialog.h"

#include "settings/drawingoptionset.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace cad {
namespace {

struct BoxRow {
    int number;
    const char16_t* caption;
};

const BoxRow planBoxes[] = {{1, u"平面图A4(ON)/A3(OFF)"}, {2, u"平面图座标标注"}};
const BoxRow autoBoxes[] = {{11, u"自动校正标贯击数"}, {23, u"自动校正重(Ⅱ)击数"}, {28, u"重(Ⅱ)地下水位校正"},
                            {24, u"自动提供承载力"},   {25, u"自动提供摩阻力"}};
const BoxRow logBoxes[] = {{3, u"柱状图原状样符号"}, {4, u"柱状图扰动样符号"}, {5, u"柱状图标贯符号"},
                           {6, u"柱状图重(Ⅱ)符号"}, {7, u"柱状图水位符号"},   {8, u"柱状图成因符号"},
                           {9, u"柱状图分层号"},     {10, u"柱状图单孔输出"}};
const BoxRow sectionBoxes[] = {{12, u"剖面图分层号"},       {13, u"剖面图成因符号"}, {14, u"曲线(ON)/ 线段(OFF)连图"},
                               {15, u"剖面图地形线"},       {16, u"剖面图分层线"},   {17, u"剖面图水位线"},
                               {18, u"剖面图原状样"},       {19, u"剖面图扰动样"},   {20, u"剖面图标贯数据"},
                               {27, u"剖面图绘制标贯曲线"}, {21, u"剖面重(Ⅱ)数据"},  {26, u"剖面绘制重(Ⅱ)曲线"},
                               {22, u"剖面图图例"}};

const int tabOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 11, 23, 24, 25, 26, 27, 28};

} // namespace

DrawingOptionsDialog::DrawingOptionsDialog(settings::DrawingOptionSet& options, std::function<void()> optionsChanged,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
    , m_options(options)
    , m_optionsChanged(std::move(optionsChanged))
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("图件格式综合选项…"));

    auto frame = [this](const char16_t* caption, const char* name, const auto& rows) {
        auto* group = new QGroupBox(QString::fromUtf16(caption), this);
        group->setObjectName(QString::fromLatin1(name));
        auto* column = new QVBoxLayout(group);
        for (const BoxRow& row : rows) {
            auto* check = new QCheckBox(QString::fromUtf16(row.caption), group);
            const QString boxName = QStringLiteral("Check%1").arg(row.number);
            check->setObjectName(boxName);
            m_boxes[row.number - 1] = check;
            column->addWidget(check);
            if (settings::mirrorOfBox(boxName))
                connect(check, &QCheckBox::toggled, this, [this, boxName](bool on) { boxClicked(boxName, on); });
        }
        column->addStretch();
        return group;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(frame(u"平面图选项", "FramePlan", planBoxes), 0, 0);
    grid->addWidget(frame(u"自动功能选项", "FrameAuto", autoBoxes), 1, 0);
    grid->addWidget(frame(u"柱状图选项", "FrameLog", logBoxes), 0, 1, 2, 1);
    grid->addWidget(frame(u"剖面图选项", "FrameSection", sectionBoxes), 0, 2, 2, 1);
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(Check(tabOrder[i]), Check(tabOrder[i + 1]));
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Form_Load.
    syncFromFlags();
}

QCheckBox* DrawingOptionsDialog::box(const char* name) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

void DrawingOptionsDialog::syncFromFlags()
{
    for (const settings::FlagMirror& mirror : settings::flagMirrors())
        if (mirror.box)
            box(mirror.box)->setChecked(settings::isOn(m_options.*mirror.flag));
    Check(10)->setEnabled(!settings::isSingleHoleStyle(m_options.logsheetstyle));
}

void DrawingOptionsDialog::setBox(const char* name, bool ticked)
{
    if (QCheckBox* b = box(name))
        b->setChecked(ticked);
}

void DrawingOptionsDialog::showEvent(QShowEvent* event)
{
    syncFromFlags();
    QDialog::showEvent(event);
}

void DrawingOptionsDialog::boxClicked(const QString& name, bool ticked)
{
    settings::setFlagFromBox(m_options, name, ticked);
    if (m_optionsChanged)
        m_optionsChanged();
    // Single-hole output stays on under a single-hole log style: the box shows what the flag became.
    if (const settings::FlagMirror* mirror = settings::mirrorOfBox(name)) {
        QCheckBox* b = box(mirror->box);
        if (b->isChecked() != settings::isOn(m_options.*mirror->flag))
            b->setChecked(settings::isOn(m_options.*mirror->flag));
    }
}

} // namespace cad
