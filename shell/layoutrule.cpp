/*
 * Computes where the main window's controls stand for a given window size, in twips.
 * designedPlaces gives the starting rectangles, and apply reshapes them in place. Apply first pins
 * the buttons to the side panel's top. It then sizes the editor, panel and image from the width
 * above 1600, sets heights from the height above 2000, spreads the selectors across the width, and
 * hangs the progress bar and its label under the editor. Later steps read values that earlier
 * steps set, so reordering them changes the result.
 */
#include "shell/layoutrule.h"

#include <algorithm>
#include <cmath>

namespace layoutrule {
namespace {

// The original's integer properties took the rounded value of each expression.
int twips(double value)
{
    // std::lround takes halves away from zero: (2001 - 1300) * 0.5 = 350.5 gives 351.
    return int(std::lround(value));
}

// moveLeft keeps the width, where QRect::setLeft would stretch or shrink the rectangle; moveTop
// likewise keeps the height.
void setLeft(QRect& r, int left)
{
    r.moveLeft(left);
}

void setTop(QRect& r, int top)
{
    r.moveTop(top);
}

void setWidth(QRect& r, int width)
{
    r.setWidth(std::max(width, 0));
}

void setHeight(QRect& r, int height)
{
    r.setHeight(std::max(height, 0));
}

} // namespace

QHash<QString, QRect> designedPlaces()
{
    return {
        {QStringLiteral("Toolbar1"), QRect(0, 0, 11880, 345)},
        {QStringLiteral("Toolbar2"), QRect(0, 345, 11880, 345)},
        {QStringLiteral("Combo1"), QRect(120, 840, 3255, 300)},
        {QStringLiteral("Combo3"), QRect(2880, 840, 1575, 300)},
        {QStringLiteral("Combo4"), QRect(6960, 840, 495, 300)},
        {QStringLiteral("Text1"), QRect(120, 1200, 1000, 4695)},
        {QStringLiteral("List4"), QRect(120, 1200, 1000, 4740)},
        {QStringLiteral("RichTextBox1"), QRect(1080, 1200, 3375, 5175)},
        {QStringLiteral("RichTextBox5"), QRect(3840, 1200, 2175, 5055)},
        {QStringLiteral("Image1"), QRect(8040, 1200, 1440, 4800)},
        {QStringLiteral("list5"), QRect(3840, 1200, 2175, 4740)},
        {QStringLiteral("List6"), QRect(3840, 1200, 2175, 4740)},
        {QStringLiteral("Command1"), QRect(3900, 1300, 555, 300)},
        {QStringLiteral("Command2"), QRect(4500, 1300, 555, 300)},
        {QStringLiteral("Command3"), QRect(5100, 1300, 555, 300)},
        {QStringLiteral("Command4"), QRect(3900, 1300, 555, 300)},
        {QStringLiteral("Command5"), QRect(4500, 1300, 555, 300)},
        {QStringLiteral("Command6"), QRect(5100, 1300, 555, 300)},
        {QStringLiteral("Command7"), QRect(4915, 1500, 1000, 375)},
        {QStringLiteral("Command8"), QRect(4915, 2000, 1000, 375)},
        {QStringLiteral("Label1"), QRect(120, 6120, 735, 255)},
        {QStringLiteral("ProgressBar1"), QRect(120, 6360, 11055, 255)},
    };
}

void apply(QHash<QString, QRect>& p, int w, int h)
{
    QRect& editor = p[QStringLiteral("RichTextBox1")];
    QRect& panel = p[QStringLiteral("RichTextBox5")];
    QRect& image = p[QStringLiteral("Image1")];
    QRect& command1 = p[QStringLiteral("Command1")];
    QRect& command2 = p[QStringLiteral("Command2")];
    QRect& command3 = p[QStringLiteral("Command3")];
    QRect& command7 = p[QStringLiteral("Command7")];
    QRect& command8 = p[QStringLiteral("Command8")];

    // apply never moves the panel's top, so with the designed 1200 these buttons stand at 1300,
    // Command7 at 1500 and Command8 at 2000.
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6"})
        setTop(p[QString::fromLatin1(name)], panel.top() + 100);
    setTop(command7, panel.top() + 300);
    setTop(command8, panel.top() + 800);
    setTop(p[QStringLiteral("List6")], panel.top());

    // At a width of 1600 or less these widths and lefts keep whatever the places held before: the
    // designed values, or those of the last wider apply.
    if (w > 1600) {
        // For w = 11880: the editor is 5290 wide, the panel 5184 and the image 5124.
        setWidth(editor, twips((w - 1300) * 0.5));
        setWidth(panel, twips((w - 1300) * 0.49));
        setWidth(image, twips((w - 1300) * 0.49 - 60));
        setWidth(p[QStringLiteral("list5")], panel.width());
        setWidth(p[QStringLiteral("List6")], panel.width());
        // With the editor at its designed left of 1080 and 5290 wide, the panel starts at 6340, 30
        // over the editor, and the image at 6370. Command1 then stands at 6400, Command2 at 7000,
        // Command3 at 7600 and Command7 at 10424.
        setLeft(panel, editor.left() + editor.width() - 30);
        setLeft(image, editor.left() + editor.width());
        setLeft(p[QStringLiteral("list5")], panel.left());
        setLeft(p[QStringLiteral("List6")], panel.left());
        setLeft(command1, panel.left() + 60);
        setLeft(p[QStringLiteral("Command4")], command1.left());
        setLeft(command2, command1.left() + 600);
        setLeft(p[QStringLiteral("Command5")], command2.left());
        setLeft(command3, command2.left() + 600);
        setLeft(p[QStringLiteral("Command6")], command3.left());
        setLeft(command7, panel.left() + panel.width() - 1100);
        setLeft(command8, command7.left());
    }
    // For h = 6570 the text boxes are 4270 high and the lists 4370.
    if (h > 2000) {
        for (const char* name : {"RichTextBox1", "RichTextBox5", "Image1", "Text1"})
            setHeight(p[QString::fromLatin1(name)], h - 2300);
        for (const char* name : {"List4", "list5", "List6"})
            setHeight(p[QString::fromLatin1(name)], h - 2200);
    }
    // For w = 11880: Combo1 and Combo4 are 3564 wide, Combo4 stands at 7841, and Combo3 stands at
    // 4514 and is 2376 wide.
    for (const char* name : {"Combo1", "Combo4"})
        setWidth(p[QString::fromLatin1(name)], twips(w * 0.3));
    setLeft(p[QStringLiteral("Combo4")], twips(w * 0.66));
    setLeft(p[QStringLiteral("Combo3")], twips(w * 0.38));
    setWidth(p[QStringLiteral("Combo3")], twips(w * 0.2));

    // The original also emptied the system clipboard here, which destroyed whatever the user had copied in
    // another program whenever the window was resized; nothing in the program needs that.
    QRect& bar = p[QStringLiteral("ProgressBar1")];
    // This reads the editor's height and both widths as set above. For 11880 x 6570 the bar's top
    // is 1200 + 4270 + 50 = 5520, its width is 10474, and the label's top is 5540.
    setLeft(bar, editor.left());
    setTop(bar, editor.top() + editor.height() + 50);
    setWidth(bar, panel.width() + editor.width());
    setTop(p[QStringLiteral("Label1")], bar.top() + 20);
}

} // namespace layoutrule
