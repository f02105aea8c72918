#pragma once
// The chapter writers of the report run, one per chapter: the one place where a chapter's writer is named.

#include "report/reportdriver.h"

namespace report {

// The writers a report command runs with.
ReportChapters reportchapters();

} // namespace report
