#pragma once
// The line end of every text the program keeps: editor documents, project files, data files and the texts it
// hands to Word and Excel.

#include <QString>

inline const QString crlf = QStringLiteral("\r\n");
