#pragma once
// Merging two project files: everything of project 2 (its log-sheet groups, its sections and its borehole records)
// is appended to project 1, and project 1's file is replaced by the result; project 2's file is never changed.
// The merge works on the two files alone and refuses to write into the project open in the main window, however
// its path is spelled, since that project's next save takes its unedited parts from the file.
//
// Borehole numbers stay unique in the merged project without regard to letter case or blanks around them: a number
// of project 2 that project 1 uses, that another borehole of project 2 uses, or that is the caption of a fixed
// part ("工程概况", "输入新孔", ...) gets "-重名" appended until it is free. The new number replaces the old one
// everywhere project 2 names the borehole: its log-sheet group, the head and number line of its record and the
// borehole lines of project 2's sections, so those sections still show project 2's boreholes.
//
// Both files are read and checked before anything is written; project 1 is replaced atomically, so a merge that
// fails leaves it as it was.

#include "project/projectdocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace project {

// The suffix that makes a borehole number distinct: "-重名".
QString duplicateNumberSuffix();

// What becomes of project 2's borehole numbers in a merge into project 1: each number that changes, mapped to its
// new number. Numbers are taken from project 2's log-sheet block in order, then from the records it does not list.
QHash<QString, QString> mergedboreholenumbers(const ProjectDocument& project1, const ProjectDocument& project2);

// The text of the merged project: project 1's blocks in file order, its log-sheet block followed by project 2's
// groups, its sections followed by project 2's sections, after its records project 2's records, and "**end" with one
// more empty line. Project 2's records keep their project name until the merged project is saved.
QString mergedprojecttext(const ProjectDocument& project1, const ProjectDocument& project2);

// Whether two paths name the same file, however they are spelled (relative, through a symbolic link, with "..").
// An empty path names no file.
bool isSameProjectFile(const QString& a, const QString& b);

struct MergeResult {
    enum Outcome {
        Merged,
        Project1Missing,    // no project 1 chosen
        Project2Missing,    // no project 2 chosen
        Project1Open,       // project 1 is the project open in the main window
        SameFile,           // both choices are one file: nothing to do
        Project1Unreadable, // `detail` says why
        Project2Unreadable,
        Project1Faulty,     // lacks a block or lists a borehole twice or without its record; `detail` lists it
        Project2Faulty,
        WriteFailed,        // project 1 could not be replaced; it is unchanged; `detail` says why
    };
    Outcome outcome = Merged;
    QString detail;
    // Project 1's borehole numbers, as the merge window lists them once the files have been read.
    QStringList project1Numbers;
    // Project 2's renamed boreholes (old number -> new number).
    QHash<QString, QString> renamed;
};

// The merge of the project file `project1` with `project2`, `openProject` being the file of the project open in the
// main window (empty when it has none). Nothing is written unless the outcome is Merged.
MergeResult mergeprojects(const QString& project1, const QString& project2, const QString& openProject);

// What the merge window says of an outcome; empty when it says nothing (a merge, or the same file chosen twice).
QString mergeMessage(const MergeResult& result);
// Whether the merge window closes after an outcome: after a merge and the two refusals that leave nothing to
// choose; a missing choice or a file that cannot be used keeps it open for another choice.
bool mergeClosesWindow(MergeResult::Outcome outcome);

} // namespace project
