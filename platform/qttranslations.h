#pragma once
// The program's language, Chinese (China), whatever the desktop's locale: Qt's own texts (the buttons of message
// boxes, the file dialog's labels and file types), and the dates and numbers Qt and the program build from the
// locale, the default one as well as the one Qt takes for the system's.

class QCoreApplication;
class QTranslator;

namespace qttranslations {

// Called first thing in main(), before the application object exists: Qt reads the system locale from the
// environment once, so Chinese is put there until install() has had Qt read it. The environment the program's
// other programs start with stays the user's.
void prepareChineseLocale();

// Makes Chinese (China) the default locale, has Qt read the system locale prepared by prepareChineseLocale() (if it
// was called) and gives the environment and the C library their own locale back, then installs Qt's zh_CN
// catalogue into `app`. Nothing is installed when the catalogue is not (Qt's texts then stay in English);
// otherwise the installed translator, owned by `app`.
QTranslator* install(QCoreApplication& app);

} // namespace qttranslations
