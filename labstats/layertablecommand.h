#pragma once
// The menu commands Report > 岩土层统计成果表 (the layer-characteristics table) and 工作量统计表 (the workload table).
//
// The project must have a name and the table's template must be there; the project is then saved, so the table
// shows what the user sees (a save that fails or is refused ends the command with no document), the table is typed
// into a new document from its template, written beside the project under a new name and opened in the word
// processor, a progress window ("正在生成<table>") showing the layer being written until the document is written. A
// table that cannot be finished says so and is not shown.

#include <QString>

#include <functional>

namespace project {
struct ProjectSource;
}

namespace labstats {

// Each runs its command; the path of the document written, or empty when none was.
QString makelayerfeaturetable(const project::ProjectSource& source);
// The workload table's 水样 is the report's count, which reads the project's water analysis: the caller hands it
// in, and it is asked with the project's file once the project is saved.
QString makeworkloadtable(const project::ProjectSource& source,
                          const std::function<int(const QString& projectFile)>& countWaterSamples);

} // namespace labstats
