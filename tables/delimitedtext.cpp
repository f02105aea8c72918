#include "tables/delimitedtext.h"

#include "platform/runtimerules.h"
#include "platform/textfile.h"

namespace tables {
namespace {

// The walk shared by `fieldn` and `fieldnfrom`: the text is framed by the separator so that field 1 and the last
// field need no special case. `restartAfterHit` tells how far past a hit the next search begins.
QString walkFields(int n, const QString& text, const QString& separator, bool restartAfterHit)
{
    if (separator.isEmpty() || n < 1)
        return {};
    const QString framed = separator + text + separator;
    const int length = int(separator.size());
    int previous = 0;
    int current = 1;
    for (int step = 1; step <= n; ++step) {
        int hit = runtime::instr(restartAfterHit ? current + 1 : current + length, framed, separator);
        // A hit inside the separator just found would make the field end before it begins.
        if (hit != 0 && hit < current + length)
            hit = runtime::instr(current + length, framed, separator);
        if (hit == 0)
            return {};
        previous = current;
        current = hit;
    }
    return framed.mid(previous + length - 1, current - previous - length);
}

} // namespace

QString afterfirst(const QString& text, const QString& separator)
{
    const int at = runtime::instr(text, separator);
    if (at == 0)
        return {};
    return text.mid(at - 1 + separator.size());
}

QString beforefirst(const QString& text, const QString& separator)
{
    const int at = runtime::instr(text, separator);
    if (at == 0)
        return {};
    return text.left(at - 1);
}

QString fieldn(int n, const QString& text, const QString& separator)
{
    return walkFields(n, text, separator, false);
}

QString fieldnfrom(int n, const QString& text, const QString& separator)
{
    return walkFields(n, text, separator, true);
}

bool replacenth(const QString& n, QString& text, const QString& find, const QString& replacement)
{
    if (find.isEmpty() || runtime::instr(text, find) == 0)
        return false;
    const std::optional<int> wanted = runtime::toInteger(runtime::val(n));
    if (!wanted || *wanted < 1)
        return false;
    int at = 0;
    for (int i = 1; i <= *wanted; ++i) {
        at = runtime::instr(at + 1, text, find);
        if (at == 0)
            return false;
    }
    text = text.left(at - 1) + replacement + text.mid(at - 1 + find.size());
    return true;
}

int countoccurrences(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return 0;
    int count = 0;
    int from = 1;
    while (const int hit = runtime::instr(from, text, separator)) {
        ++count;
        from = hit + 1;
    }
    return count;
}

std::optional<QString> readwholetextfile(const QString& path)
{
    return textfile::read(path);
}

} // namespace tables
