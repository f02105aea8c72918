#pragma once
// The list of attached figures and tables (附图目录): the borehole location plan always, the sections and the
// borehole logs when the project has them, the lab results workbook when it lies beside the project and the water
// analysis when the corrosivity evaluation concluded something. Rows are numbered in that order, so the number a
// sentence cites for one of them is the number the list gives it.

#include "project/projectdocument.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace office {
class WordDocument;
}

namespace report {

struct AttachmentRow {
    int number = 0;
    QString title;
    QString figure; // the figure number from the overview, or empty
    int sheets = 1;
};

// The rows for a project; `labresults` whether its lab results workbook exists, `wateranalysis` whether the
// corrosivity evaluation produced a text.
QList<AttachmentRow> attachmentrows(const project::ProjectDocument& project, bool labresults, bool wateranalysis);

// The number of the row titled `title`, 0 when the list has none.
int attachmentnumber(const QList<AttachmentRow>& rows, const QString& title);

// Types the rows at the selection (the list table's first cell), one table row each.
void writeattachmentlist(office::WordDocument& document, const QList<AttachmentRow>& rows);

} // namespace report
