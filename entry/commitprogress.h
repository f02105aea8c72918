#pragma once
// How the committers refuse a part; the progress bar they drive is record/commitprogress.h.

#include "record/commitprogress.h"

#include <QString>

class RichTextBox;

namespace entry {

// How every committer refuses a part: the offending value (when there is one) is left selected in the editor, which
// is shown again behind the message. The committer then gives back no text, which is what tells the caller to stop.
void refusecommit(RichTextBox& editor, record::CommitProgress& progress, const QString& message, int selectStart = -1,
                  int selectLength = 0);

} // namespace entry
