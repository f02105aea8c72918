#pragma once
// Handing a finished document to the user: the document is written beside the project under a name that does not
// exist yet and opened in the word processor of the settings, else in the desktop's handler for .docx.

#include <QString>

#include <functional>

namespace office {

class WordDocument;

// A document's name before its numbering and ".docx": a part that may be shortened (the project's name) followed
// by the document's own part, which is kept whole ("—勘察报告A4《岩土工程勘察规范》").
struct DocumentName {
    QString shortenable;
    QString own;
};

// The most bytes a document's file name holds. The file system takes 255; room is left beside the name for the
// lock file the word processor makes while the document is open (".~lock.<name>#") and for the temporary name a
// rewrite of the document goes through ("<name>.XXXXXX").
constexpr qsizetype longestDocumentName = 255 - 8;

// The first of "<base>.docx", "<base>(2).docx", "<base>(3).docx", … in `folder` that names no file. A name longer
// than longestDocumentName loses characters at the end of its shortenable part, whole ones, as many as its own
// part, numbering and ".docx" need.
QString freeDocumentPath(const QString& folder, const DocumentName& name);

struct ShownDocument {
    QString path;      // the file written
    bool opened = false;
    QString message;   // when not opened: what the user is told, naming the file written
};

// Writes `document` as a new file (never over an existing one; see freeDocumentPath), its tables' layer blocks kept
// together (WordDocument::keepRowBlocksTogether), and opens it with `wordProgram` when that is an executable file,
// else with the desktop's handler. Throws DocumentError when the file cannot be written; a program that cannot be
// started is reported in the result, the file stays. `finish`, when given, works on the written package under its
// final name before it opens; it rewrites the file whole or not at all, so that however it ends (cancelled, failed,
// thrown, this program stopped) the user finds the document under its own name. With `finish`, `document` is let go
// once it is written, before the step (which needs only the file): it is left moved from, to be destroyed or assigned.
// A message of a failed write names the document, never the name it is written under before it is given its own.
ShownDocument showToUser(WordDocument& document, const QString& folder, const DocumentName& name,
                         const QString& wordProgram, const std::function<void(const QString&)>& finish = {});
ShownDocument showToUser(WordDocument& document, const QString& folder, const QString& baseName,
                         const QString& wordProgram, const std::function<void(const QString&)>& finish = {});

} // namespace office
