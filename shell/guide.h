#pragma once
// The operation guide and the introduction slideshow without their windows: which lines of the guide text are
// headings, where a heading stands in the guide shown in the side panel, how large the guide window's list is, and
// which picture the slideshow shows next.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace guide {

// The guide as plain text (helptxt.txt, code page 936) and as rich text (helprtf.rtf) in the data root.
QString textfile();
QString rtffile();

// A heading begins, after its leading blanks, with a chapter number "一、" … "十、", "十一" … "十三", or a section
// number "1、" … "9、" or "10". A line numbered 11 or fourteen is therefore no heading, while every line that
// begins with "10" is one.
bool isheading(const QString& line);

// The heading lines of a text, whole (leading blanks kept), in their order.
QStringList headings(const QStringList& lines);

// The headings of the guide text file. A file that cannot be opened gives none; one that fails while being read
// gives the headings read up to the failure.
QStringList readheadings(const QString& path);

// Where a heading stands in the panel's text: its first occurrence, to the end of that line. Nothing when the text
// does not hold it.
struct TextRange {
    int start = 0;
    int length = 0;
};
std::optional<TextRange> headingline(const QString& panelText, const QString& heading);

// The size of the guide window's list for a window of `window` twips: 400 twips lower and 350 narrower than the
// window. Nothing while the window is 400 twips or less in either direction: the list then keeps its size.
std::optional<QSize> listsize(QSize window);

// The introduction slideshow: pictures 1 to 6, picture n being the file jn.bmp of the data root (a folder of that
// name counts as present, as it always has).
inline constexpr int slidecount = 6;
QString slidefile(int picture);

// The picture forward shows after picture `current`: the next one when it is present, else picture 1 again.
// Nothing when neither is present: the show then stays where it is instead of searching on.
std::optional<int> nextslide(int current, const std::function<bool(int)>& present);

} // namespace guide
