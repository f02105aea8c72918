#pragma once
// The part loaders: a borehole record, or the sections block, of the project file becomes the part's editor
// document. Each builds the document in the surface's hidden work box from an editor template, saves it as the
// part's page of the section cache and only then loads that page into the editor, so a load that fails leaves the
// editor as it was.
//
// Both templates are filled by walking a caret over them at fixed distances from what was written before (the
// loader templates, generated from tools/editortemplates, leave those distances between their value areas). The
// walk never writes past an area: where a record has more layers, samples, tests or section boreholes than the
// template has entries, the area is first grown by a copy of one of its own empty entries.
//
// Failures are returned, never thrown: a record or sections block missing from the file, a record whose layout
// the walk cannot follow, an unreadable template, a cache page that cannot be written. The message is the one to
// show the user.

#include "project/projectdocument.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Workspace;

namespace project {

namespace loading {

// The borehole number the record head "**" + number stands for; `recordLines` are the record's lines, the head
// first (ProjectDocument::Block::lines, or a committed record split into lines). The record must have the record
// layout (BoreholeBlock::fromLines) and at least one boundary depth. Afterwards: the editor holds the borehole's
// document, its cache page exists and the progress bar stands at 0.
// Caret, editor visibility, the field selector and the changed flag are the caller's.
bool loadboreholeblock(Workspace& ws, const QString& number, const QStringList& recordLines,
                       QString* error = nullptr);
// The same from the record of the project `projectasopened` gives, found by its head "**" + number exactly.
bool loadboreholeblock(Workspace& ws, const QString& number, QString* error = nullptr);

// The sections block's lines, the head "**pmt" first. One copy of the section template per section, filled with
// its number, scales and borehole number / spacing pairs (elevations are not shown). The cache page
// "工程地质剖面" is written when the block has a section; the editor shows the empty sections document when it
// has none, or when the built document has fewer than nine line breaks.
bool loadsectionsblock(Workspace& ws, const QStringList& blockLines, QString* error = nullptr);
// The same from the first sections block of the project `projectasopened` gives. With no project path nothing is
// loaded and nothing changes (true).
bool loadsectionsblock(Workspace& ws, QString* error = nullptr);

// The project the parts not edited come from: the part model's basis (the project as opened or last saved) when
// it is the basis of the project file `*ws.projectPath`, else that file as it is now. Nothing when there is neither
// (`error` says so, naming the file).
std::optional<ProjectDocument> projectasopened(const Workspace& ws, QString* error = nullptr);

// The full path of an editor template (a file of c:\MIRT\Quorvane\ by name).
QString templatePath(const QString& fileName);

} // namespace loading

} // namespace project
