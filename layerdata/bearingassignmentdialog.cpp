#include "layerdata/bearingassignmentdialog.h"

#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "platform/dialogs.h"
#include "platform/runtimerules.h"
#include "project/saving.h"
#include "tables/bearingparameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace layerdata {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMissingValue = QStringLiteral("不存在！");
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

// The combo box's text set from code, whether or not it is one of its items; -1 leaves no item chosen.
void showText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

} // namespace

BearingAssignmentDialog::BearingAssignmentDialog(settings::SettingsRecord* settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("岩土体承载力计算参数"));
    setModal(true);

    auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(220);
        return box;
    };
    Label1 = new QLabel(QStringLiteral("选择下表中的岩土名，\r\n   并从右边选择相应参数。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The soil a save applies to is the one chosen in the list, never a typed one.
    Text1->setReadOnly(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();
    Combo1 = combo("Combo1");
    Combo2 = combo("Combo2");
    Combo3 = combo("Combo3");
    Combo4 = combo("Combo4");
    Combo5 = combo("Combo5");
    Combo6 = combo("Combo6");
    Combo7 = combo("Combo7");
    Combo8 = combo("Combo8");
    Combo8->hide();
    Combo9 = combo("Combo9");
    const char16_t* captions[8] = {u"土工试验计算参数",     u"标准贯入计算参数",     u"超重型动力触探计算参数",
                                   u"重型动力触探计算参数", u"中型动力触探计算参数", u"轻型动力触探计算参数",
                                   u"静力触探计算参数",     u"桩基参数或承载力经验值"};
    for (int i = 0; i < 8; ++i) {
        Label2[i] = new QLabel(QString::fromUtf16(captions[i]), this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    }
    Check1 = new QCheckBox(QStringLiteral("自动保存"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Command1ok = new QPushButton(QStringLiteral("保   存"), this);
    Command1ok->setObjectName(QStringLiteral("Command1ok"));
    Command2cancel = new QPushButton(QStringLiteral("退   出"), this);
    Command2cancel->setObjectName(QStringLiteral("Command2cancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(Text1);
    left->addWidget(List1, 1);
    auto* right = new QGridLayout;
    QComboBox* grid[8] = {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo9};
    for (int i = 0; i < 8; ++i) {
        right->addWidget(Label2[i], (i / 2) * 2, i % 2);
        right->addWidget(grid[i], (i / 2) * 2 + 1, i % 2);
    }
    right->setRowStretch(8, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch(1);
    buttons->addWidget(Command1ok);
    buttons->addWidget(Command2cancel);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addLayout(buttons);

    if (m_settings && m_settings->capacityautosave == QStringLiteral("1"))
        Check1->setChecked(true);

    const auto read = [this](const QString& file, QString& into) {
        if (!m_loadError.isEmpty())
            return false;
        std::optional<QString> text = tables::readParameterFile(file, &m_loadError);
        if (!text)
            return false;
        into = *text;
        return true;
    };
    QString tgczltext;
    if (read(tables::kLabCapacityTablesFile, tgczltext))
        Combo1->addItems(tables::labTableNames(tgczltext));
    read(tables::kLabAssignmentFile, zbtgczltext);
    if (read(tables::kSptCapacityTableFile, bgczltext))
        Combo2->addItems(tables::penetrationRowNames(bgczltext));
    read(tables::kSptAssignmentFile, zbbgczltext);
    if (read(tables::kHeavyCapacityTableFile, zeczltext))
        Combo4->addItems(tables::penetrationRowNames(zeczltext));
    read(tables::kHeavyAssignmentFile, zbzeczltext);
    read(tables::kEmpiricalValuesFile, zbjyczltext);
    for (QComboBox* box : {Combo1, Combo2, Combo4})
        showText(box, QString());

    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_Click(row);
    });
    // A click on the entry already chosen starts the soil afresh too, dropping what was typed since.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    connect(Combo9, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Combo9_Click(index);
    });
    connect(Command1ok, &QPushButton::clicked, this, &BearingAssignmentDialog::Command1ok_Click);
    connect(Command2cancel, &QPushButton::clicked, this, &BearingAssignmentDialog::Command2cancel_Click);
}

void BearingAssignmentDialog::setEntries(const QList<AssignmentSoilEntry>& entries)
{
    const QSignalBlocker blocker(List1);
    List1->clear();
    List2->clear();
    for (const AssignmentSoilEntry& entry : entries) {
        List1->addItem(entry.caption);
        QString states;
        for (const QString& state : entry.states)
            states += QStringLiteral("**") + state + QStringLiteral("**");
        List2->addItem(states);
    }
}

QColor BearingAssignmentDialog::textColor(const QComboBox* box)
{
    return box->palette().color(QPalette::Text);
}

void BearingAssignmentDialog::setTextColor(QComboBox* box, const QColor& color)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    box->setPalette(palette);
    if (box->lineEdit())
        box->lineEdit()->setPalette(palette);
}

void BearingAssignmentDialog::List1_Click(int row)
{
    if (row < 0 || row >= List1->count())
        return;
    Combo9->clear();
    Combo8->clear();
    const QString soil = soilOfEntry(List1->item(row)->text());
    Text1->setText(soil);
    for (QComboBox* box : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7, Combo8, Combo9}) {
        showText(box, QString());
        setTextColor(box, kBlack);
    }
    tgtablename.clear();
    bgrowname.clear();
    zerowname.clear();

    // A first line that is not empty counts as a table line, as the assignment's update treats it.
    if (zbtgczltext.contains(kCrLf) && !zbtgczltext.startsWith(kCrLf))
        zbtgczltext.prepend(kCrLf);
    tgtablename = tables::labTableOfSoil(zbtgczltext, soil).name;
    showText(Combo1, tgtablename);
    bgrowname = tables::penetrationRowOfSoil(zbbgczltext, soil);
    showText(Combo2, bgrowname);
    zerowname = tables::penetrationRowOfSoil(zbzeczltext, soil);
    showText(Combo4, zerowname);

    // The states recorded with the soil that have no value yet come first, then the soil's stored items.
    const QString states = row < List2->count() ? List2->item(row)->text() : QString();
    for (const QString& state : states.split(u'*', Qt::SkipEmptyParts)) {
        if (!tables::hasEmpiricalItem(zbjyczltext, soil, state)) {
            Combo9->addItem(state);
            Combo8->addItem(kMissingValue);
        }
    }
    if (!zbjyczltext.endsWith(kCrLf))
        zbjyczltext += kCrLf;
    for (const tables::EmpiricalItem& item : tables::empiricalItems(zbjyczltext, soil)) {
        Combo9->addItem(item.item);
        Combo8->addItem(item.value);
    }
    if (Combo9->count() > 0) {
        Combo9->setCurrentIndex(0);
        Combo9_Click(0);
    }
}

void BearingAssignmentDialog::Combo9_Click(int index)
{
    jyitemtext = Combo9->currentText();
    setTextColor(Combo9, kBlack);
    setTextColor(Combo8, kBlack);
    Combo8->setCurrentIndex(index);
    jyvaluetext = Combo8->currentText();
    if (tables::hasEmpiricalItem(zbjyczltext, Text1->text(), Combo9->currentText())) {
        setTextColor(Combo9, kBlue);
        setTextColor(Combo8, kBlue);
    }
}

bool BearingAssignmentDialog::writeIfValid(const QString& file, const QString& text)
{
    QString error;
    if (tables::writeAssignmentFile(file, text, &error))
        return true;
    dialogs::message(QStringLiteral("无法保存%1：%2").arg(tables::parameterFilePath(file), error));
    return false;
}

void BearingAssignmentDialog::Command1ok_Click()
{
    const QString soil = Text1->text();
    if (soil.trimmed().isEmpty()) {
        dialogs::message(QStringLiteral("请先从左边的列表中选择岩土名称！"));
        return;
    }
    // A name that would break the files' fields is refused before anything is written.
    const QString typedItem = Combo9->currentText();
    const QString item = typedItem.trimmed();
    const QString value = Combo8->currentText().trimmed();
    for (const QString& fault : {tables::nameFault(soil, QStringLiteral("岩土名称")),
                                 typedItem.isEmpty() ? QString() : tables::nameFault(typedItem, QStringLiteral("项目名称"))}) {
        if (!fault.isEmpty()) {
            dialogs::message(fault);
            return;
        }
    }

    QString reason;
    const auto chosen = [](const QComboBox* box, const QString& assigned) {
        const QString text = box->currentText().trimmed();
        const bool listed = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
        return !text.isEmpty() && text != assigned && listed ? text : QString();
    };
    if (const QString table = chosen(Combo1, tgtablename); !table.isEmpty()) {
        QString text = zbtgczltext;
        if (!tables::assignLabTable(text, soil, table, &reason))
            dialogs::message(reason);
        else if (writeIfValid(tables::kLabAssignmentFile, text)) {
            zbtgczltext = text;
            setTextColor(Combo1, kRed);
        }
    }
    const struct {
        QComboBox* box;
        const QString& assigned;
        QString& assignments;
        const QString& rows;
        const QString& file;
    } penetration[] = {
        {Combo2, bgrowname, zbbgczltext, bgczltext, tables::kSptAssignmentFile},
        {Combo4, zerowname, zbzeczltext, zeczltext, tables::kHeavyAssignmentFile},
    };
    for (const auto& p : penetration) {
        const QString row = chosen(p.box, p.assigned);
        if (row.isEmpty())
            continue;
        QString text = p.assignments;
        if (!tables::assignPenetrationRow(text, p.rows, soil, row, &reason))
            dialogs::message(reason);
        else if (writeIfValid(p.file, text)) {
            p.assignments = text;
            setTextColor(p.box, kRed);
        }
    }

    if (!zbjyczltext.endsWith(kCrLf))
        zbjyczltext += kCrLf;
    const bool itemChanged =
        !item.isEmpty() && (item != jyitemtext || (runtime::isNumeric(value) && value != jyvaluetext));
    if (itemChanged) {
        QString text = zbjyczltext;
        if (!tables::setEmpiricalItem(text, soil, item, value, &reason))
            dialogs::message(reason);
        else if (writeIfValid(tables::kEmpiricalValuesFile, text)) {
            zbjyczltext = text;
            setTextColor(Combo8, kRed);
            setTextColor(Combo9, kRed);
            const int at = Combo9->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (item == jyitemtext && at >= 0) {
                Combo8->setItemText(at, value);
                Combo8->setCurrentIndex(at);
            }
        }
    }

    // An item still without a number is shown, so the user sees what is left to fill in.
    for (int i = 0; i < Combo8->count(); ++i) {
        if (runtime::isNumeric(Combo8->itemText(i)))
            continue;
        setTextColor(Combo8, kMagenta);
        setTextColor(Combo9, kMagenta);
        Combo8->setCurrentIndex(i);
        if (i < Combo9->count())
            Combo9->setCurrentIndex(i);
        jyvaluetext = Combo8->itemText(i);
        jyitemtext = Combo9->currentText();
        break;
    }
}

void BearingAssignmentDialog::Command2cancel_Click()
{
    if (m_settings)
        m_settings->capacityautosave = Check1->isChecked() ? QStringLiteral("1") : QString();
    accept();
}

bool openbearingparamassignment(Workspace& ws, QWidget* parent)
{
    if (!project::projecthasname(ws))
        return false;
    // The list must show the project as saved: a save that failed or was refused has already said why.
    const project::SaveOutcome saved = project::saveProjectWithResult(ws);
    if (!saved.saved())
        return false;

    BearingAssignmentDialog form17(ws.settings, parent);
    {
        dialogs::WaitCursor wait;
        if (form17.loaded()) {
            QString error;
            const std::optional<QString> values = tables::readParameterFile(tables::kEmpiricalValuesFile, &error);
            const LayerWalk walk(saved.projectText);
            form17.setEntries(fillbearingconfiglists(walk, values.value_or(QString())));
        }
    }
    if (!form17.loaded()) {
        dialogs::message(form17.loadError());
        return false;
    }
    form17.exec();
    return true;
}

} // namespace layerdata
