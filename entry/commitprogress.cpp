#include "entry/commitprogress.h"

#include "core/appstate.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"

bool refusecommit(AppState& state, RichTextBox& editor, CommitProgress& progress, const QString& message,
                  int selectStart, int selectLength)
{
    state.gctxtstr.clear();
    if (selectStart >= 0)
        editor.select(selectStart, selectLength);
    editor.setVisible(true);
    dialogs::message(message, dialogs::Buttons::Ok);
    progress.reset();
    return false;
}
