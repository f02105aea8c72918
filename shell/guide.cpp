#include "shell/guide.h"

#include "platform/installroot.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace guide {

namespace {

const char16_t* const headingPrefixes[] = {
    u"一、", u"二、", u"三、", u"四、", u"五、", u"六、", u"七、", u"八、", u"九、", u"十、", u"十一", u"十二",
    u"十三", u"1、",  u"2、",  u"3、",  u"4、",  u"5、",  u"6、",  u"7、",  u"8、",  u"9、",  u"10",
};

} // namespace

QString textfile()
{
    return installroot::path(u"c:\\MIRT\\Quorvane\\helptxt.txt");
}

QString rtffile()
{
    return installroot::path(u"c:\\MIRT\\Quorvane\\helprtf.rtf");
}

bool isheading(const QString& line)
{
    qsizetype first = 0;
    while (first < line.size() && line.at(first) == u' ')
        ++first;
    const QStringView start = QStringView(line).mid(first, 2);
    for (const char16_t* prefix : headingPrefixes)
        if (start == QStringView(prefix))
            return true;
    return false;
}

QStringList headings(const QStringList& lines)
{
    QStringList found;
    for (const QString& line : lines)
        if (isheading(line))
            found << line;
    return found;
}

QStringList readheadings(const QString& path)
{
    QStringList found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QString text = textfile::decode(line);
        if (isheading(text))
            found << text;
    }
    return found;
}

std::optional<TextRange> headingline(const QString& panelText, const QString& heading)
{
    if (heading.isEmpty())
        return std::nullopt;
    const qsizetype start = panelText.indexOf(heading);
    if (start < 0)
        return std::nullopt;
    qsizetype end = panelText.indexOf(u'\r', start);
    if (end < 0)
        end = panelText.size();
    return TextRange{int(start), int(end - start)};
}

std::optional<QSize> listsize(QSize window)
{
    if (window.width() <= 400 || window.height() <= 400)
        return std::nullopt;
    return QSize(window.width() - 350, window.height() - 400);
}

QString slidefile(int picture)
{
    return installroot::path(QStringLiteral("c:\\MIRT\\Quorvane\\j%1.bmp").arg(picture));
}

std::optional<int> nextslide(int current, const std::function<bool(int)>& present)
{
    const int next = current + 1;
    if (next >= 1 && next <= slidecount && present(next))
        return next;
    // One wrap to the first picture, never a second: without it there is nothing more to show.
    if (present(1))
        return 1;
    return std::nullopt;
}

} // namespace guide
