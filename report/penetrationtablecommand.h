#pragma once
// The menu commands Report > 标贯成果统计表 and 重(Ⅱ)成果统计表.
//
// The project must have a name and is saved first, so the table shows what was saved; a save that fails or is
// refused ends the command with no document (the save has said why). The table is typed into a new document made
// from its template and written beside the project under a new name, then opened in the word processor; a progress
// window ("正在生成<table>") shows the layer being written until the document is written.

#include "report/reportstate.h"

#include <QString>

namespace project {
struct ProjectSource;
}

namespace report {

// Runs the command; the path of the document written, or empty when none was.
QString makepenetrationtable(const project::ProjectSource& source, Penetration kind);

} // namespace report
