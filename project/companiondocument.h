#pragma once
// A finished report or table is handed to the user beside the project, named after it as its workbooks are:
// D:/jobs/p1.txt gets D:/jobs/p1—勘察报告A4….docx, or a numbered name when that one is taken.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace office {
class WordDocument;
}

namespace project {

// The most bytes a document's name takes after the project's: its own part, a numbering of one digit and ".docx"
// ("—勘察报告A4《岩土工程勘察规范》(2).docx" is the longest). A project whose name leaves this much room
// (office::longestDocumentName) gets its documents under its whole name.
constexpr qsizetype companiondocumentending = 55;

// The project's part of the names of its documents, from the project's file name without ".txt": the whole name
// when it leaves room for the longest document's own part (companiondocumentending), else the name cut there, at
// a whole character. Every document of a project is named with the same part, so that they sort together and the
// user tells them apart by what follows it; the save dialog proposes the same, so that they carry the whole name.
QString companiondocumentstem(const QString& projectName);

// Writes `document` beside the project as "<project>—<name>.docx" (never over a file) and opens it in `wordProgram`,
// else in the desktop's handler. A program that cannot be started is told to the user and the file stays; a file that
// cannot be written is told too. The path written, or empty when nothing was written. `finish`, when given, works on
// the written file before it is named and opened. The project's part is companiondocumentstem; a numbering past
// the one digit that leaves room for still shortens it there (office::freeDocumentPath).
QString showbesideproject(office::WordDocument& document, const QString& projectPath, const QString& name,
                          const QString& wordProgram, const std::function<void(const QString&)>& finish = {});

} // namespace project
