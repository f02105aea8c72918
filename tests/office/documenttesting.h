#pragma once
// What the document tests share: templates written into a temporary folder, reading a saved part back, and the
// schema-sensitive checks every saved document must pass.

#include "tests/office/docxbuilder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace office {
class WordDocument;
}

using Rows = QList<QStringList>;

// n empty cells joined by "|", for row().
QString blanks(int n);
// A row's cell texts written "a|b|c".
QStringList row(const QString& joined);

// A template written into a temporary folder.
struct Template {
    QTemporaryDir dir;
    QString path;
    explicit Template(const QString& body, const QString& name = QStringLiteral("t.docx"))
    {
        path = dir.filePath(name);
        docx::write(path, body);
    }
    QString out(const QString& name) const { return dir.filePath(name); }
};

// The XML of a part of a saved document.
std::string partOf(const QString& docxPath, const std::string& name);

// Documents the schema-sensitive checks look at: bookmark ids unique and paired, every w:tcPr child in schema
// order, every cell ending with a paragraph.
void expectWellFormed(const QString& docxPath);

// A caption with a number bookmark inside it ("表4"), as the templates hold them.
QString labelBody();

// Writes bytes into a file (a fixture built byte by byte).
void writeBytes(const QString& path, const QByteArray& bytes);

// The keystrokes of the appendix writer and of the lab statistics writer for one layer over a split block; both
// give the table's texts afterwards.
Rows typeAppendixLayer(office::WordDocument& doc);
Rows typeLabLayer(office::WordDocument& doc);
