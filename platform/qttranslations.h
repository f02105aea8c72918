#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog's labels) in the program's language, Chinese.

class QCoreApplication;
class QTranslator;

namespace qttranslations {

// Installs Qt's zh_CN catalogue into `app`, whatever the desktop's locale. Nothing when the catalogue is not
// installed (Qt's texts then stay in English); otherwise the installed translator, owned by `app`.
QTranslator* install(QCoreApplication& app);

} // namespace qttranslations
