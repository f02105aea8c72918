#pragma once
// The one way a menu command makes a document of the project (the report, the lab and layer tables, the
// penetration tables): the project must have a name, its template must be there, the project is saved so the
// document shows what was saved, the template is opened and typed under the wait cursor, a failure is said as a
// message and leaves no document, and the finished document is written beside the project and opened. The whole
// of it is one command (screenpaint::CommandRun): what was queued before it runs before the save, and a close asked
// meanwhile waits for its end.
//
// Each command names its steps; the runner keeps their order and says their failures, and hands the steps that read
// the project the text the save has just written.

#include <QString>

#include <functional>

namespace office {
class WordDocument;
}

namespace project {

struct ProjectSource;

// A step that cannot go on throws this: the message is shown (an empty one has been said already) and the command
// ends without a document.
struct DocumentFailure {
    QString message;
};

struct DocumentCommand {
    // The document's name: "<project>—<name>.docx" beside the project.
    QString name;
    // Before the save: the message for a missing template, empty when it is there. No check when not set.
    std::function<QString()> missingTemplate;
    // After the save, before the wait cursor: what must be in place besides the template. May throw DocumentFailure.
    std::function<void()> prepare;
    // Under the wait cursor: the template opened (what the typing needs may be read first from the saved project
    // text). An office::DocumentError is said with its own message; may throw DocumentFailure.
    std::function<office::WordDocument(const QString& projectText)> open;
    // Types the document from the saved project text. May throw DocumentFailure; an office::DocumentError is said
    // after `typingFailure`.
    std::function<void(office::WordDocument&, const QString& projectText)> type;
    QString typingFailure;
    // On the written file, before it is named and opened: a step that cannot fail the command.
    std::function<void(const QString&)> finish;
    // While the document is typed and written (not while `finish` runs, which shows its own window): called whenever
    // the work has gone on a while without it (workpulse), to let the windows paint. Typing and writing a large
    // site's document takes seconds inside this one command, which never returns to the event loop.
    std::function<void()> keepPainting;
};

// Runs the command on the project `source` saves: the path of the document written, empty when there is none.
QString rundocumentcommand(const ProjectSource& source, const DocumentCommand& command);

} // namespace project
