#pragma once
// Where the shipped Word templates are. Commands name a template by its original file name
// ("主要物理力学指标统计成果表.dot"); the template shipped under that name is the .docx of the same base name in the
// data root's template folder.

#include <QString>

namespace office {

// The path of the template `name` (with or without ".dot"/".docx"); the file may be missing, which opening it
// reports.
QString wordTemplatePath(const QString& name);

} // namespace office
