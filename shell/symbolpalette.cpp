#include "shell/symbolpalette.h"

#include "platform/richtextbox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QToolButton>

namespace {

// In button order: Ⅰ–Ⅻ, ①–⑩ then the parenthesized ⑾ ⑿, signs, and twenty Greek small letters.
const char16_t symbols[] = u"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫ"
                           u"①②③④⑤⑥⑦⑧⑨⑩⑾⑿"
                           u"≠≤≥±×÷∠≈°′″‰"
                           u"αβγδεζηλμνξοπρστυφχω";

constexpr int columns = 12;

} // namespace

SymbolPalette::SymbolPalette(RichTextBox& editor, QWidget* owner)
    : QWidget(owner, Qt::Tool)
    , m_editor(editor)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("符号输入"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(2, 2, 2, 2);
    for (int i = 1; i <= buttonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Toolbar3Button%1").arg(i));
        button->setText(symbol(i));
        // The editor keeps the focus, so typing goes on after the symbol.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, i] { Toolbar3_ButtonClick(i); });
        grid->addWidget(button, (i - 1) / columns, (i - 1) % columns);
    }
}

QString SymbolPalette::symbol(int index)
{
    if (index < 1 || index > buttonCount)
        return QString();
    return QString(QChar(symbols[index - 1]));
}

void SymbolPalette::Toolbar3_ButtonClick(int index)
{
    if (m_owner)
        m_owner->activateWindow();
    // A symbol is the user's typing: it never goes into a field label.
    m_editor.userInsert(symbol(index));
    m_editor.setFocus();
}

void SymbolPalette::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit unloaded();
}
