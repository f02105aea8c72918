#pragma once
// Helpers shared by the test programs.

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A temporary install root: $MIRT_ROOT points into a fresh folder for the guard's lifetime.
class TemporaryRoot {
public:
    TemporaryRoot();
    ~TemporaryRoot();
    QString path() const;          // the root itself (not created until the program creates it)
    QString file(const QString& relative) const; // root + "/" + relative

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRoot;
    bool m_hadRoot = false;
};

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// Fixture files of the calling test folder.
QString fixturePath(const QString& name, const char* fixturesDir);
#define MIRT_FIXTURE(name) fixturePath(QStringLiteral(name), MIRT_FIXTURES_DIR)

// Readable failure messages for Qt strings.
#include <QStringList>
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
