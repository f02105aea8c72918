#pragma once
// The report run: it walks the report template's bookmarks in one fixed order and, at each, types what it composes
// itself (cover, commissioning and work sentences, the sentences that introduce the statistics, the numbers of the
// optional tables, the numbered conclusions), calls the chapter writer that owns the content, or deletes a section
// for which the project has no data. It ends with the table of contents and the list of attached figures and
// tables, and leaves the caret at the start of the document.
//
// The chapter writers are plugged in through ReportChapters; reportchapters() (report/reportchapters.cpp) is the one
// place that names the writer of each chapter. A chapter whose data come from a source the project lacks follows
// the run's own rules for such a project: no lab results delete the lab section, no SPT or 重Ⅱ test delete their
// sections and appendix tables, no water analysis deletes the corrosivity table.
//
// A run either finishes or throws: office::DocumentError from the document (a bookmark missing, a cell move
// outside a table) or ReportFailure from a writer. The document is then not to be shown: it is half typed.

#include "report/penetrationstatistics.h"
#include "report/reportstate.h"
#include "report/watercorrosivity.h"

#include "core/fieldlabels.h"
#include "labstats/layerlabels.h"
#include "layerdata/layerwalk.h"
#include "platform/workbook.h"
#include "project/projectdocument.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <optional>

namespace office {
class WordDocument;
}

namespace report {

// A writer that cannot finish its chapter: what the user is told.
class ReportFailure : public std::exception {
public:
    explicit ReportFailure(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// What a run is made from besides the template: the project as saved and the options it is written with.
struct ReportInput {
    QString alltext;      // the composed project text of the save just made
    QString projectPath;  // the project file; its companion workbooks lie beside it
    QDate date;           // the date on the cover and the responsibility page
    int layerlabelstyle = 1;
    bool optautocorrectspt = false;      // the SPT statistics use rod-length corrected counts
    bool optautocorrectheavydpt = false; // the same for 重Ⅱ
};

// Everything a chapter writer works with during one run.
class ReportRun {
public:
    ReportRun(office::WordDocument& document, const ReportInput& input, ReportState& state);

    office::WordDocument& document;
    const ReportInput& input;
    ReportState& state;

    // The companion workbooks, their readers started as the run starts, before the project is read: they read while
    // the first chapters are typed, and the chapter that needs a workbook takes its reading there, with the messages
    // it always gave. A run that ends early stops the readers it did not take.
    workbook::ReadAhead workbooks;

    const project::ProjectDocument project; // the saved project as read by the project reader
    const QList<project::ProjectDocument::Section> sections; // its sections, read once for the chapters that use them
    const layerdata::LayerWalk walk;  // its borehole records for the per-layer extractors
    const QStringList chlist;      // the distinct layer numbers, ascending
    const labstats::LayerLabels labels;

    // Overview value k (1 to 27) without blanks around it; the first without the "+++动探工程+++" marker. Empty
    // for a value the overview lacks.
    QString overviewline(fieldlabels::Overview value) const;

    // The number the table counter gave the bearing-capacity table (3 to 6); set by the run before the table's
    // rows are written, so later tables can be numbered after it.
    int bearingtablenumber = 0;

    // The project's water analysis, read once for the run by the first writer that needs it: the workload table
    // counts the sample that the corrosivity evaluation, later in the run, is made from.
    std::optional<WaterReading> waterreading;

    // The statistics of each kind of penetration test (by Penetration) with the reading of its assignment file,
    // when a writer worked them out ahead of their place in the run; taken there by the writer that reports on them.
    struct InsituStatistics {
        std::optional<QString> assignments; // the assignment file's text; nothing when it could not be read
        QString error;                      // why it could not
        PenetrationStatisticsResult result;
    };
    std::array<std::optional<InsituStatistics>, 2> insitustatistics;
};

// The chapter writers. Each one is called at its place in the walk, with the document's selection at its bookmark
// unless said otherwise. A text builder returns the text the run types there.
struct ReportChapters {
    // Before the workload table: the water samples the corrosivity evaluation is made from. Without it the table's
    // 水样 cell stays empty.
    std::function<int(ReportRun&)> countwatersamples;
    // After the 地形地貌 value: the terrain sentence.
    std::function<QString(ReportRun&)> buildterraintext;
    // After the 地质简况 value: the strata list.
    std::function<QString(ReportRun&)> buildstratalisttext;
    // The engineering-geological characteristics of every layer; fills state.layersummaries (one per layer).
    std::function<QString(ReportRun&)> writelayerfeatures;
    // The lab statistics section; sets state.labresultsmark and state.labcapacitylines. Goes to its own bookmarks
    // and deletes the section when the project has no lab results.
    std::function<void(ReportRun&)> writelabsection;
    // The statistics of one kind of penetration test: state.sptsummary / heavydptsummary and their capacity
    // lists; may set state.reportabort. Types nothing.
    std::function<void(ReportRun&, Penetration)> computepenetrationstatistics;
    // The rows of a penetration statistics table; called only for a non-empty summary, at the row bookmark.
    std::function<void(ReportRun&, Penetration)> writepenetrationstatisticsrows;
    // The rows of the bearing-capacity table, at its row bookmark.
    std::function<void(ReportRun&)> writebearingcapacityrows;
    // After the groundwater paragraph: the corrosivity sentence and table; appends to state.corrosiontext.
    // Deletes the table when the project has no water analysis.
    std::function<void(ReportRun&)> evaluatewatercorrosivity;
    // An appendix table, at its row bookmark; deletes the table when the summary is empty.
    std::function<void(ReportRun&, Penetration)> fillpenetrationappendixtable;
    // The list of attached figures and tables, at its bookmark.
    std::function<void(ReportRun&)> writeattachmentlist;
};

// The bookmarks a report template must hold, in the order a run visits them.
const QStringList& reportbookmarks();

// Where bookmark `name` of `reportbookmarks()` stands in the shipped report templates, in the program's language.
QString reportbookmarkplace(const QString& name);

// The bookmarks of `reportbookmarks()` the document lacks, each with where it must stand; empty when it can be
// written.
QStringList missingreportbookmarks(const office::WordDocument& document);

// What keeps a report template that holds every bookmark from being written right, one line each, naming the table:
// a section bookmark that takes in no table (WordDocument::bookmarksSectionWithTable), a table typed row by row whose
// typed row is not its last or holds a table, with a header row below its body rows, in a frame table, or whose
// columns do not stand under the headers of the values typed into them (WordDocument::rowTypingFault: a column
// deleted, added or moved, a cell of the typed row merged), and a caption's SEQ field another word processor numbers otherwise
// (WordDocument::captionFieldFaults). Empty when it can be written.
QStringList reporttemplatefaults(const office::WordDocument& document);

// Writes the whole report into `run.document` (a new document made from a report template). Resets the state
// first. False when a chapter asked the run to stop (state.reportabort, cleared again; the chapter has told the
// user why): the document then holds only what was typed up to the lab section and is no finished report.
bool writereport(ReportRun& run, const ReportChapters& chapters);

// Text typed by the line-break rule: every "//" of an overview value becomes a paragraph break.
QString withparagraphbreaks(const QString& text);

} // namespace report
