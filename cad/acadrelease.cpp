#include "cad/acadrelease.h"

#include "platform/installroot.h"

namespace cad {
namespace {

// The last `n` characters, or the whole text when it is shorter (and so equal to no tail of length n).
QStringView tail(QStringView text, qsizetype n)
{
    return text.size() <= n ? text : text.right(n);
}

bool endsWith(QStringView text, QStringView end)
{
    return tail(text, end.size()) == end;
}

} // namespace

QString acadlispclass(QStringView acaddir)
{
    const QStringView t = tail(acaddir, 12);
    if (t == u"R14\\acad.exe")
        return QStringLiteral("acadr14");
    if (t == u"000\\acad.exe" || t == u"002\\acad.exe")
        return QStringLiteral("acad2000");
    if (t == u"004\\acad.exe")
        return QStringLiteral("acad2004");
    if (t == u"005\\acad.exe")
        return QStringLiteral("acad2005");
    return QStringLiteral("acad2007");
}

QString acadlibraryrootname(QStringView acaddir)
{
    const QStringView t = tail(acaddir, 11);
    if (t == u"14\\acad.exe")
        return QStringLiteral("AutoCAD R14");
    if (t == u"00\\acad.exe" || t == u"02\\acad.exe")
        return QStringLiteral("AutoCAD2000");
    if (t == u"04\\acad.exe")
        return QStringLiteral("AutoCAD2004");
    if (t == u"05\\acad.exe")
        return QStringLiteral("AutoCAD2005");
    return QStringLiteral("AutoCAD2007");
}

QString acadlibraryroot(QStringView acaddir)
{
    return installroot::path(QStringLiteral("c:\\MIRT\\") + acadlibraryrootname(acaddir) + QLatin1Char('\\'));
}

bool acadisr14(QStringView acaddir)
{
    return endsWith(acaddir, u"R14\\acad.exe");
}

bool instanceisr14(QStringView instancePath)
{
    return endsWith(instancePath, u"R14");
}

bool iswrongrelease(QStringView acaddir, QStringView instancePath)
{
    return acadisr14(acaddir) != instanceisr14(instancePath);
}

QString acadfolder(QStringView acaddir)
{
    // A path with a "/" is a path of this system, where a backslash is an ordinary character of a file name; a path
    // without one is in the notation of the settings files of older installations.
    qsizetype cut = acaddir.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        cut = acaddir.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        return {};
    return acaddir.left(cut + 1).toString();
}

QString acadsupportfile(QStringView acaddir)
{
    const QString folder = acadfolder(acaddir);
    if (folder.isEmpty())
        return {};
    const QChar separator = folder.back();
    return folder + QStringLiteral("support") + separator + acadlispclass(acaddir) + QStringLiteral(".lsp");
}

} // namespace cad
