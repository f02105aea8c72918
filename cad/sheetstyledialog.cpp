#include "cad/sheetstyledialog.h"

#include "settings/drawingoptionset.h"
#include "settings/settingsrecord.h"
#include "cad/startuplisp.h"
#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/screenpaint.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace cad {
namespace {

struct Layout {
    int clientWidth, clientHeight;
    int ok[4], cancel[4], options[6][4], image[4], progress[4];
    int pictureMargin; // the picture is the window's width less this
};

const Layout sectionLayout = {
    10515, 6555,
    {240, 240, 975, 375}, {240, 840, 975, 375},
    {{240, 1560, 1215, 495}, {240, 2355, 1215, 495}, {240, 3150, 1215, 495},
     {240, 3930, 1095, 375}, {240, 4605, 1095, 495}, {240, 5400, 1095, 495}},
    {1560, 120, 8895, 6015}, {1560, 6240, 8895, 255}, 2000};

const Layout logLayout = {
    10170, 6615,
    {360, 240, 1095, 375}, {360, 960, 1095, 375},
    {{480, 1800, 1215, 255}, {480, 2580, 1215, 255}, {480, 3300, 1215, 255},
     {480, 4035, 1215, 255}, {480, 4770, 975, 255}, {480, 5520, 1095, 180}},
    {1920, 120, 6615, 6015}, {1920, 6360, 7935, 255}, 2200};

const char16_t* const sectionCaptions[] = {u"格式一A3  含动探曲线", u"格式二", u"格式三", u"格式四", u"格式五", u"格式六"};
const char16_t* const logCaptions[] = {u"格式一", u"格式二", u"格式三", u"格式四", u"格式五", u"格式六"};

} // namespace

void applyLogSheetStyleChoice(settings::DrawingOptionSet& options)
{
    options.optlogsinglehole = settings::isSingleHoleStyle(options.logsheetstyle) ? 1 : 0;
}

SheetStyleDialog::SheetStyleDialog(Kind kind, settings::SettingsRecord& settings, const QString& projectFileName,
                                   std::function<void()> optionsChanged, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_kind(kind)
    , m_settings(settings)
    , m_projectFileName(projectFileName)
    , m_optionsChanged(std::move(optionsChanged))
{
    const bool section = kind == Kind::Section;
    const Layout& l = section ? sectionLayout : logLayout;
    setObjectName(section ? QStringLiteral("Form5") : QStringLiteral("Form6"));
    setWindowTitle(section ? QStringLiteral("剖面图图面样式…") : QStringLiteral("柱状图图面样式…"));

    for (int i = 0; i < 6; ++i) {
        Option[i] = new QRadioButton(QString::fromUtf16(section ? sectionCaptions[i] : logCaptions[i]), this);
        Option[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        placeTwips(Option[i], l.options[i][0], l.options[i][1], l.options[i][2], l.options[i][3]);
        connect(Option[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option_Click(i + 1);
        });
    }
    Command1 = new QPushButton(QStringLiteral("确  定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    placeTwips(Command1, l.ok[0], l.ok[1], l.ok[2], l.ok[3]);
    Command2 = new QPushButton(QStringLiteral("取  消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, l.cancel[0], l.cancel[1], l.cancel[2], l.cancel[3]);
    connect(Command1, &QPushButton::clicked, this, &SheetStyleDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &SheetStyleDialog::Command2_Click);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    placeTwips(Image1, l.image[0], l.image[1], l.image[2], l.image[3]);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    placeTwips(ProgressBar1, l.progress[0], l.progress[1], l.progress[2], l.progress[3]);

    for (int i = 0; i < 5; ++i)
        setTabOrder(Option[i], Option[i + 1]);
    setTabOrder(Option[5], Command1);
    setTabOrder(Command1, Command2);
    resize(int(l.clientWidth / twipsPerPixel()), int(l.clientHeight / twipsPerPixel()));

    // Form_Load.
    m_remembered = style();
    if (m_remembered >= 1 && m_remembered <= 6)
        Option[m_remembered - 1]->setChecked(true);
}

QString SheetStyleDialog::previewPath(Kind kind, int n)
{
    return lispPiecesFolder() + (kind == Kind::Section ? QStringLiteral("pmt%1bmp.bmp") : QStringLiteral("zzt%1bmp.bmp")).arg(n);
}

std::int16_t& SheetStyleDialog::style()
{
    return m_kind == Kind::Section ? m_settings.options.sectionsheetstyle : m_settings.options.logsheetstyle;
}

void SheetStyleDialog::Option_Click(int n)
{
    style() = std::int16_t(n);
    showPreview(n);
}

void SheetStyleDialog::showPreview(int n)
{
    const QString path = previewPath(m_kind, n);
    const QPixmap picture(path);
    if (picture.isNull()) {
        // The choice stays possible without its picture.
        Image1->setPixmap(QPixmap());
        Image1->setText(QStringLiteral("预览图缺失：%1").arg(QFileInfo(path).fileName()));
        return;
    }
    Image1->setText(QString());
    Image1->setPixmap(picture);
}

void SheetStyleDialog::Command2_Click()
{
    style() = std::int16_t(m_remembered);
    reject();
}

void SheetStyleDialog::Command1_Click()
{
    if (m_kind == Kind::Log) {
        applyLogSheetStyleChoice(m_settings.options);
        if (m_optionsChanged)
            m_optionsChanged();
    }
    m_remembered = style();

    QString settingsError;
    bool settingsWritten = false;
    {
        const dialogs::WaitCursor busy;
        Command2->setEnabled(false);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // The installation runs on without returning to the event loop: each step of the bar is painted now.
        screenpaint::paintNow(ProgressBar1);
        CadStartupLispInstaller(QByteArray(), m_settings.acaddir, m_settings.options, [this](int value) {
            ProgressBar1->setValue(value);
            screenpaint::paintNow(ProgressBar1);
        });
        settingsWritten = settings::writesettingsrecord(m_settings, m_projectFileName, &settingsError);
        ProgressBar1->setValue(100);
        screenpaint::paintNow(ProgressBar1);
    }
    // The choice is kept in memory either way; a settings file that could not be written would lose it at the
    // next start without a word.
    if (!settingsWritten)
        dialogs::message(QStringLiteral("设置文件无法写入！\n%1").arg(settingsError));
    accept();
}

void SheetStyleDialog::done(int result)
{
    // However the dialog closes, the style is the remembered one: the chosen style after OK, the opening one else.
    style() = std::int16_t(m_remembered);
    QDialog::done(result);
}

double SheetStyleDialog::twipsPerPixel() const
{
    return 1440.0 / logicalDpiX();
}

void SheetStyleDialog::placeTwips(QWidget* w, int left, int top, int width, int height)
{
    const double p = twipsPerPixel();
    w->setGeometry(int(left / p), int(top / p), int(width / p), int(height / p));
}

void SheetStyleDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const Layout& l = m_kind == Kind::Section ? sectionLayout : logLayout;
    const double p = twipsPerPixel();
    const QSize outer = frameGeometry().size();
    const int width = int(outer.width() * p) - l.pictureMargin;
    const int height = int(outer.height() * p) - 800;
    // A window made too small for the picture keeps the picture's last size.
    if (width <= 0 || height <= 0)
        return;
    placeTwips(Image1, l.image[0], l.image[1], width, height);
    const int progressWidth = m_kind == Kind::Log ? width : l.progress[2];
    placeTwips(ProgressBar1, l.progress[0], l.image[1] + height, progressWidth, l.progress[3]);
}

} // namespace cad
