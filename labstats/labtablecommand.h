#pragma once
// The menu commands that make the lab statistics tables: Report > 物理力学指标统计表 > A4横向 (landscape, fifteen
// indices) and A4纵向 (portrait, ten indices; also 承载力经验值统计表).
//
// The project must have a name and is saved first, so the tables show what the user sees; a save that fails or
// is refused ends the command with no document. The project's lab results workbook (beside the project file) is
// read, the table typed into a new document from the layout's template while the progress window shows how far it
// has got, and the finished document is written beside the project under a new name and opened in the word
// processor. A table that cannot be finished says at which layer it stopped and is not shown as finished. A
// workbook none of whose rows is a sample of the project makes no table of empty statistics: the user is told how
// many rows matched none, the first of them and the form a sample number takes. A workbook with rows that match and
// rows that do not gives the table of the matching ones, and the user is then told which rows it left out.

#include "labstats/labtable.h"

#include <QString>

#include <optional>

namespace office {
class WordDocument;
}

class QWidget;
namespace project {
struct ProjectSource;
}

namespace layerdata {
class LayerWalk;
}

namespace labstats {

class LabResultsSheet;
class LayerLabels;

// The template of a layout: "主要物理力学指标统计成果表" or "主要物理力学指标统计成果表-纵" in the data
// root's Word template folder.
QString labTableTemplate(LabTableLayout layout);

class ProgressWindow;

// The opener of the layout's template: a new document from it, and the progress window shown with the caption
// of the lab statistics. Throws office::DocumentError, with the window left hidden, when the template cannot be
// read.
office::WordDocument openlabindextemplate(LabTableLayout layout, ProgressWindow& form16);

// The table of the project's layers typed into a new document from the layout's template while the progress window
// (owned by `parent`) shows how far it has got, and closed when the table is done. Nothing, after saying why, when
// the template cannot be read or the table cannot be finished.
std::optional<office::WordDocument> typelabindextable(LabTableLayout layout, const layerdata::LayerWalk& walk,
                                                      const LabResultsSheet& lab, const LayerLabels& labels,
                                                      QWidget* parent = nullptr);

// Runs the command; the path of the document written, or empty when none was.
QString makelabindextable(const project::ProjectSource& source, LabTableLayout layout, QWidget* parent = nullptr);

} // namespace labstats
