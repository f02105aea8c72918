#pragma once
// A stand-in CAD program for the launcher's tests: a shell script that records, in a file beside itself, the
// folder it was started in, its argument vector and the content of the script file named by its first argument.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct StandInCad {
    QTemporaryDir dir;
    QString program;
    QString record;

    StandInCad()
    {
        program = dir.filePath(QStringLiteral("standin-cad"));
        record = program + QStringLiteral(".record");
        QFile script(program);
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\n"
                         "out=\"$0.record\"\n"
                         "{\n"
                         "  printf 'cwd=%s\\n' \"$(pwd)\"\n"
                         "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                         "  printf 'script=['; cat \"$1\"; printf ']\\n'\n"
                         "} > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
            script.close();
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The recorded lines once the stand-in has run (waiting for it up to `ms`); empty when it never ran.
    QStringList waitForRecord(int ms = 10000)
    {
        if (!QTest::qWaitFor([&] { return QFile::exists(record); }, ms))
            return {};
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Whether the stand-in has run, waiting long enough for a start that was made to have been recorded.
    bool ranWithin(int ms) { return !waitForRecord(ms).isEmpty(); }
};
