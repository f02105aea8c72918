#pragma once
// The menu commands Report > 岩土层统计成果表 (the layer-characteristics table) and 工作量统计表 (the workload table).
//
// The project must have a name and the table's template must be there; the project is then saved, so the table
// shows what the user sees (a save that fails or is refused ends the command with no document), the table is typed
// into a new document from its template, written beside the project under a new name and opened in the word
// processor. A table that cannot be finished says so and is not shown.

#include <QString>

namespace project {
struct ProjectSource;
}

namespace labstats {

// Each runs its command; the path of the document written, or empty when none was.
QString makelayerfeaturetable(const project::ProjectSource& source);
QString makeworkloadtable(const project::ProjectSource& source);

} // namespace labstats
