#include "cad/styleoptionsdialog.h"

#include "settings/drawingoptionset.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cad {

std::vector<QString> StyleOptionsDialog::captions(Kind kind)
{
    if (kind == Kind::SectionTitle) {
        const QString prefix = QStringLiteral("   输入A              剖面图显示为 ");
        return {prefix + QStringLiteral("A—A'工程地质剖面图"), prefix + QStringLiteral("A工程地质剖面图"),
                prefix + QStringLiteral("A—A'工程地质横剖面图"), prefix + QStringLiteral("A工程地质横剖面图"),
                prefix + QStringLiteral("A—A'工程地质纵剖面图"), prefix + QStringLiteral("A工程地质纵剖面图"),
                prefix + QStringLiteral("A")};
    }
    const QString prefix = QStringLiteral("输入1或1.1     剖面图显示为");
    return {prefix + QStringLiteral("①或①-1"), prefix + QStringLiteral("Ⅰ或Ⅰ-1"), prefix + QStringLiteral("A或A-1"),
            prefix + QStringLiteral("1或1-①"), prefix + QStringLiteral("Ⅰ或Ⅰ-①"), prefix + QStringLiteral("A或A-①")};
}

StyleOptionsDialog::StyleOptionsDialog(Kind kind, settings::DrawingOptionSet& options, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_kind(kind)
    , m_options(options)
{
    const bool title = kind == Kind::SectionTitle;
    setObjectName(title ? QStringLiteral("Form7") : QStringLiteral("Form8"));
    setWindowTitle(title ? QStringLiteral("剖面图标题样式…") : QStringLiteral("剖面图分层号样式…"));
    auto* column = new QVBoxLayout(this);
    const std::vector<QString> texts = captions(kind);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* option = new QRadioButton(texts[i], this);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        column->addWidget(option);
        Option.push_back(option);
        const auto number = std::int16_t(i + 1);
        connect(option, &QRadioButton::toggled, this, [this, number](bool on) {
            if (on)
                style() = number;
        });
    }

    // A choice takes effect as it is made; the button only closes the window, as its frame's close button does.
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("Command1"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);

    // Form_Load: a value outside the range (a damaged settings file) selects nothing.
    const int value = style();
    if (value >= 1 && value <= int(Option.size()))
        Option[value - 1]->setChecked(true);
}

std::int16_t& StyleOptionsDialog::style()
{
    return m_kind == Kind::SectionTitle ? m_options.sectiontitlestyle : m_options.layerlabelstyle;
}

} // namespace cad
