#pragma once
// The project file as every part of the program reads it. The file is text in code page 936 with CR LF line ends,
// made of blocks:
//   "**gcgk"  the overview, one value line per field (the first prefixed "+++动探工程+++" in a continuous
//             penetration project);
//   "**zzt"   the borehole-log sheet groups: "---zzt", then per sheet one or two borehole numbers and "---zzt";
//   "**pmt"   the sections: per section "---pmt", number, horizontal and vertical scale, then per borehole its
//             number, spacing and collar elevation; a closing "---pmt";
//   "**" + number   one borehole record per borehole (record/boreholeblock.h);
//   "**end"   the end of the project; the file ends with one more empty line.
//
// Reading rules, the same for every reader: a line is a block head when it begins with "**"; "**gcgk", "**zzt",
// "**pmt" and "**end" are recognised by comparing the whole line, so "**gcgk " (trailing blank) heads a borehole
// record numbered "gcgk "; a block runs to the line before the next head; nothing after "**end" is read; lines
// before the first head belong to no block. Readers find blocks by their heads, never by their position.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace project {

class ProjectDocument {
public:
    enum class BlockKind { Overview, LogSheets, Sections, Borehole };

    // A block keeps its place in the text read and splits its lines when they are first asked for: an open looks
    // at a thousand records through views without copying each of their lines into a string of its own.
    class Block {
    public:
        BlockKind kind = BlockKind::Borehole;
        QString number; // borehole records: the text after "**", exactly as written

        // The block's lines, the head first: record line n is lines()[n - 1].
        const QStringList& lines() const;
        // The same lines as views into the text read, valid while the block (or a copy of it) lives; for readers
        // that only look at the lines.
        const QList<QStringView>& lineViews() const { return m_views; }
        // The block as the file holds it, every line ended by CR LF.
        QString text() const;

    private:
        friend class ProjectDocument;
        QString m_source;          // the whole text read, shared by every block, which keeps the views valid
        QList<QStringView> m_views; // the block's lines in it
        qsizetype m_from = 0;      // the block's span in it, from its head to the next head
        qsizetype m_to = 0;
        bool m_crlfEnded = true;   // every line of the span is ended by CR LF
        mutable std::optional<QStringList> m_lines;
    };

    struct SectionHole {
        QString number;
        QString spacing;
        QString elevation;
        bool operator==(const SectionHole&) const = default;
    };

    struct Section {
        QString number;
        QString horizontalScale;
        QString verticalScale;
        QList<SectionHole> holes;
        // False when the block ended inside the section: its scale lines or its last borehole triple are cut
        // short (missing lines read as empty), or no closing "---pmt" follows.
        bool complete = true;
        bool operator==(const Section&) const = default;
    };

    // What a reader of the file would otherwise meet only later, as a wrong or missing part.
    struct Problem {
        enum Kind {
            MissingOverview,     // no "**gcgk": the overview opens empty
            MissingLogSheets,    // no "**zzt": no borehole is listed
            MissingSections,     // no "**pmt"
            MissingEnd,          // no "**end": the file may have been cut off
            DuplicateRecord,     // a second record whose number equals an earlier one ignoring letter case
            DuplicateListed,     // a number listed twice in the log-sheet block (ignoring letter case)
            ListedWithoutRecord, // a listed borehole has no record
            RecordNotListed,     // a record whose borehole is not listed: it is not a part and a save drops it
            ReservedNumber,      // a borehole numbered like a block or a fixed part, or unsafe as a file name
            MalformedRecord,     // a record that does not have the record layout
        };
        Kind kind;
        QString number; // the borehole concerned, when there is one
        QString detail; // for MalformedRecord: what is wrong
        bool operator==(const Problem&) const = default;
    };

    static QString overviewHead();     // "**gcgk"
    static QString logSheetsHead();    // "**zzt"
    static QString sectionsHead();     // "**pmt"
    static QString endHead();          // "**end"
    static QString logSheetMarker();   // "---zzt"
    static QString sectionMarker();    // "---pmt"
    static QString projectKindMarker(); // "+++动探工程+++"
    static QString dptProjectKind();   // "动探工程"

    // Reads a project file (code page 936, line ends as stored; a UTF-8 byte-order mark is dropped). Nothing when
    // the file cannot be read or holds bytes that are no text (`error` names the line).
    //
    // The document of the project file last opened or written is held for the readers that come back to the same
    // file while the project is open (the save reading the file it replaces, the first visit of a borehole, the
    // loaders): when the file's bytes are still the held ones, their document is handed back without decoding and
    // parsing them again. A file changed on disk meanwhile is read as it is now.
    static std::optional<ProjectDocument> read(const QString& path, QString* error = nullptr);
    // What a project file looked like when it was read or written, so that a change by another program meanwhile
    // can be told: its size and time of change, and its bytes for a file touched without a change. The bytes are
    // the ones read or written, shared with the held document rather than hashed: an open pays nothing for them,
    // and only a file whose time changed is read again to compare.
    struct FileStamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QByteArray digest; // of the bytes: a project's text is megabytes, held by a stamp for as long as it is open
    };
    // What the file at `path` looks like now; a stamp of no file when it cannot be read.
    static FileStamp stampNow(const QString& path);
    // Whether the file at `path` still holds what it held when `stamp` was taken (a missing file does not).
    static bool unchangedSince(const QString& path, const FileStamp& stamp);

    // As read, but always decoded and parsed: an open takes the file as it is, and holds its document for the
    // readers after it. `stamp`, when given, receives what the file looked like.
    static std::optional<ProjectDocument> readAnew(const QString& path, QString* error = nullptr,
                                                   FileStamp* stamp = nullptr);
    // Writes the composed text of a save as the file holds it, followed by the empty last line (a synced, atomic
    // write; false with `error` leaves the old file), and holds it as the file's document, parsed when first asked
    // for. `stamp`, when given, receives what the file written looks like.
    static bool write(const QString& path, const QString& composedText, QString* error = nullptr,
                      FileStamp* stamp = nullptr);
    // Reads a project from its text (a file's content or the composed text of a save).
    static ProjectDocument fromText(const QString& text);
    // The same for the composed text of a save: the held document when the text is the one last written, so that
    // the commands working on the saved project (the report, the tables) do not parse it again.
    static ProjectDocument fromComposedText(const QString& composedText);

    // Cuts a composed project text at every CR LF that is followed by "**". Each piece keeps its CR LF, so the
    // pieces joined give the text back; in a composed text they are the overview, the log-sheet block, the
    // sections block, one piece per borehole record and the end marker.
    static QStringList cutComposedText(const QString& text);

    const QList<Block>& blocks() const { return m_blocks; }
    // Whether "**end" was met.
    bool hasEnd() const { return m_hasEnd; }

    // The first block of a kind (a later block of the same head is never taken), or null.
    const Block* overview() const { return first(BlockKind::Overview); }
    const Block* logSheets() const { return first(BlockKind::LogSheets); }
    const Block* sections() const { return first(BlockKind::Sections); }

    // The borehole records in file order.
    QList<const Block*> records() const;
    QStringList recordNumbers() const;
    // The first record whose head is exactly "**" + number (letter case counts), or null.
    const Block* findRecord(const QString& number) const;

    // The overview's value lines as stored, the project-kind marker taken off the first.
    QStringList overviewValues() const;
    // "动探工程" when the first overview line carries the marker, empty otherwise (also without an overview).
    QString projectkind() const;
    // The project name: the first overview value without blanks around it.
    QString projectName() const;

    // The log-sheet groups: the numbers between consecutive "---zzt" lines.
    QList<QStringList> logSheetGroups() const;
    // Every borehole number of the log-sheet block in order: the boreholes of the part list.
    QStringList boreholeNumbers() const;

    QList<Section> sectionList() const;

    // The consistency checks an open runs before it replaces the current project.
    QList<Problem> problems() const;

private:
    const Block* first(BlockKind kind) const;

    QList<Block> m_blocks;
    // The first record of each number, as a position in m_blocks (so a copied document stays right).
    QHash<QString, qsizetype> m_firstRecord;
    bool m_hasEnd = false;
};

} // namespace project
