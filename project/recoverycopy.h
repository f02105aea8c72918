#pragma once
// What a recovery copy (project/recovery.h) says of itself after the project's text, which the project's reader never
// reads: when and why it was kept, what the project file looked like, and the part that was open in the editor as it
// was typed. Written and read here only, so that whatever a copy holds, reading it gives back what was written or
// says the copy is damaged.

#include "core/pendingentry.h"
#include "project/projectdocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace project {

namespace recovery {

// What made the copy be kept; the offer's words say it.
enum class Occasion { Signal, Session, Periodic };

// The part open in the editor as the window showed it.
struct OpenPart {
    int index = -1;
    QString name; // its text in the part list
    int caret = 0;
    PendingEntry pending;
    QByteArray rtf;
};

// What a copy holds besides the project's text.
struct Kept {
    QString project; // the project's file; empty for a project never saved
    Occasion occasion = Occasion::Signal;
    QDateTime time;
    qint64 writer = 0; // the process that kept it
    QString run;       // and what tells it from a later process of its number; empty in copies kept before it was
    ProjectDocument::FileStamp stamp; // the project file as the project knew it
    OpenPart open;
};

// The lines that follow the project's text: what the copy is, the open part as it was typed, then `shownText`, the
// typing for a person who reads the copy, and the line that closes the copy.
QString copytrailer(const Kept& kept, const QString& shownText);

// What a copy's whole text says of itself; nothing, with `error`, when it is cut short, damaged or not a copy.
std::optional<Kept> parsecopy(const QString& text, QString* error = nullptr);

} // namespace recovery

} // namespace project
