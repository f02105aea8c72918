#include "entry/commitprogress.h"

#include "platform/dialogs.h"
#include "platform/richtextbox.h"

namespace entry {

void refusecommit(RichTextBox& editor, record::CommitProgress& progress, const QString& message, int selectStart,
                  int selectLength)
{
    if (selectStart >= 0)
        editor.select(selectStart, selectLength);
    editor.setVisible(true);
    dialogs::message(message, dialogs::Buttons::Ok);
    progress.reset();
}

} // namespace entry
