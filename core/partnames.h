#pragma once
// The names of the project's fixed parts, the captions a new project shows for two of them, and the editor
// templates the parts are made from. Every module that shows, compares or loads these takes them from here.

#include <QString>

namespace partnames {

inline QString overview() { return QStringLiteral("工程概况"); }
inline QString sections() { return QStringLiteral("工程地质剖面"); }
inline QString newBorehole() { return QStringLiteral("输入新孔"); }
// The captions of the overview and the sections in the part selector until they are first committed.
inline QString newOverviewCaption() { return QStringLiteral("新建工程概况"); }
inline QString newSectionsCaption() { return QStringLiteral("新建工程地质剖面"); }

inline bool isOverview(const QString& part) { return part == overview() || part == newOverviewCaption(); }
inline bool isSections(const QString& part) { return part == sections() || part == newSectionsCaption(); }
inline bool isOverviewOrSections(const QString& part) { return isOverview(part) || isSections(part); }

// The editor templates' file names in the template folder. A continuous dynamic penetration project takes the
// variant of the overview, borehole and loader templates whose name starts with dptVariant().
namespace templates {
inline QString dptVariant() { return QStringLiteral("动探"); }
inline QString newOverview() { return newOverviewCaption() + QStringLiteral(".rtf"); }
inline QString sections() { return newSectionsCaption() + QStringLiteral(".rtf"); }
inline QString emptySections() { return QStringLiteral("NEW") + sections(); }
inline QString boreholeLoader() { return QStringLiteral("OPENZKTORTF") + newBorehole() + QStringLiteral(".rtf"); }
inline QString newBoreholeDocument() { return newBorehole() + QStringLiteral(".rtf"); }
inline QString lineTemplates() { return QStringLiteral("NEW") + newBoreholeDocument(); }
// A template's location as the install root resolves it.
inline QString location(const QString& fileName) { return QStringLiteral("c:\\MIRT\\Quorvane\\") + fileName; }
} // namespace templates

} // namespace partnames
