#pragma once
// How the committers refuse a part; the progress bar they drive is record/commitprogress.h.

#include "record/commitprogress.h"

#include <QString>

struct AppState;
class RichTextBox;

// How every committer refuses a part: the text built so far is dropped, the offending value (when there is one) is
// left selected in the editor, which is shown again behind the message. Always false, so a committer can
// `return refusecommit(...)`, and its false result is what tells the caller to stop.
bool refusecommit(AppState& state, RichTextBox& editor, CommitProgress& progress, const QString& message,
                  int selectStart = -1, int selectLength = 0);

