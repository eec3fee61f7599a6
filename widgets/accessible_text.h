#pragma once

#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace pexor {

// A control's text as assistive tools read it: without the blanks and
// ideographic spaces that pad it to its width ("提　　取" reads "提取",
// "清    除" reads "清除").
QString spokenText(const QString& shown);

// Gives a button its shown text, unpadded, as its accessible name.
void nameAfterText(QAbstractButton* button);

// A push button of `text`, named after it (its accessible name, and its
// object name, by which tests find it), that Enter never presses for being
// the dialog's default.
QPushButton* namedButton(QWidget* parent, const QString& text);

}  // namespace pexor
