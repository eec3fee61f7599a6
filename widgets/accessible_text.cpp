#include "widgets/accessible_text.h"

#include <QAbstractButton>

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

}  // namespace pexor
