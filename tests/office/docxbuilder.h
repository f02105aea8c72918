#pragma once
// Small hand-built .docx documents for the document tests: a body written as WordprocessingML, wrapped in the
// package parts a word processor needs (content types, relationships, styles with three heading levels and "Kept",
// kept with the next paragraph through the style it is based on, settings).

#include <QList>
#include <QString>
#include <QStringList>

namespace docx {

// A run of bold text (so tests can see that typed text takes the format of its neighbour).
QString run(const QString& text);
// A paragraph holding `inner` (runs, bookmark marks); `style` sets its paragraph style.
QString para(const QString& inner, const QString& style = QString());
QString start(int id, const QString& name);
QString end(int id);
// A bordered table; each cell holds the given paragraph XML (a plain text is wrapped in a paragraph).
QString table(const QList<QStringList>& rows);
// A cell content that is plain text.
QString text(const QString& t);

// Writes the document into `path`; the body gets an A4 section at its end.
void write(const QString& path, const QString& body);

} // namespace docx
