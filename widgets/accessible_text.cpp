/*
 * Gives buttons an accessible name made from their caption with every whitespace character
 * removed, and builds push buttons named that way that are never the auto-default.
 */
#include "widgets/accessible_text.h"

#include <QAbstractButton>
#include <QPushButton>

namespace pexor {

QString spokenText(const QString& shown) {
    QString spoken;
    spoken.reserve(shown.size());
    for (const QChar c : shown)
        if (!c.isSpace()) spoken += c;
    return spoken;
}

void nameAfterText(QAbstractButton* button) {
    button->setAccessibleName(spokenText(button->text()));
}

QPushButton* namedButton(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    nameAfterText(button);
    // The object name keeps the padded caption, not the spoken one.
    button->setObjectName(text);
    button->setAutoDefault(false);
    return button;
}

}  // namespace pexor
