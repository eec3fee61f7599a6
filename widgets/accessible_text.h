#pragma once

#include <QString>

class QAbstractButton;

namespace pexor {

// A control's text as assistive tools read it: without the blanks and
// ideographic spaces that pad it to its width ("提　　取" reads "提取",
// "清    除" reads "清除").
QString spokenText(const QString& shown);

// Gives a button its shown text, unpadded, as its accessible name.
void nameAfterText(QAbstractButton* button);

}  // namespace pexor
