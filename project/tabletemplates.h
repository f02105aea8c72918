#pragma once
// The Word templates of the stand-alone statistics tables, one per table, their openers and a table's document
// command. Every table command (the lab and layer tables in labstats/, the penetration tables in report/) starts a
// new document from its own template before its writer types; the template is checked before the command does
// anything else, so a missing one is said at once instead of after a save and a half-made table.

#include "project/documentcommand.h"

#include <QString>

namespace office {
class WordDocument;
}

namespace project {

enum class TableTemplate {
    SptStatistics,      // "标贯成果统计表"
    HeavyDptStatistics, // "重Ⅱ成果统计表"
    LabIndexLandscape,  // "主要物理力学指标统计成果表"
    LabIndexPortrait,   // "主要物理力学指标统计成果表-纵"
    LayerFeature,       // "各岩土层特征一览表"
    Workload,           // "完成工作量一览表"
};

// The table's name, which is also the template's base name and the end of the document's name.
QString tableTemplateName(TableTemplate table);
// The template's path in the data root's Word template folder.
QString tableTemplatePath(TableTemplate table);
// Empty when the template is there; else the message that names the missing file.
QString missingTemplateMessage(TableTemplate table);

// A new, unsaved document from the table's template; throws office::DocumentError when it cannot be read.
office::WordDocument opentabletemplate(TableTemplate table);

// The openers of the six tables.
office::WordDocument opensptstatisticstemplate();
office::WordDocument openheavydptstatisticstemplate();
office::WordDocument openlabindextemplatelandscape();
office::WordDocument openlabindextemplateportrait();
office::WordDocument openlayerfeaturetemplate();
office::WordDocument openworkloadtemplate();

// The document command of the table: its name, its template checked before the save and opened after it. The
// typing is the caller's.
DocumentCommand tabledocumentcommand(TableTemplate table);

} // namespace project
