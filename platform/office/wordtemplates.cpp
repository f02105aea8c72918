/*
 * Turns a template name into the path of the .docx of the same base name in the install root's
 * template folder.
 */
#include "platform/office/wordtemplates.h"

#include "platform/installroot.h"

namespace office {

QString wordTemplatePath(const QString& name)
{
    QString base = name;
    // Only one suffix is stripped, matched in any letter case: "a.DOT" gives base "a".
    for (const QString& suffix : {QStringLiteral(".dot"), QStringLiteral(".docx")})
        if (base.endsWith(suffix, Qt::CaseInsensitive)) {
            base.chop(suffix.size());
            break;
        }
    return installroot::path(u"c:\\MIRT\\Quorvane\\wordtemplate\\") + base + QStringLiteral(".docx");
}

} // namespace office
