#pragma once

#include <QLocale>
#include <QString>

namespace pexor {

// Qt's own texts (the standard dialogs' buttons, the file dialog's labels)
// in the user's language: Qt's qtbase translation for the locale's first UI
// language that has one, else Chinese (zh_CN), the language of the window
// itself. The translator belongs to the application and stays for the run.
// Gives the name of the translation loaded ("zh_CN", "de"), or an empty text
// when Qt's translations are not installed.
QString installQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace pexor
