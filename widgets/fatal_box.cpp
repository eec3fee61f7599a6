/*
 * Registers a fatal-error presenter that shows the message in a modal critical box, and does
 * nothing when the running application is not a QApplication.
 */
#include "widgets/fatal_box.h"

#include <QApplication>
#include <QMessageBox>

#include "base/fatal.h"

namespace pexor {

void installFatalBox() {
    setFatalPresenter([](const std::string& text) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.exec();
    });
}

}  // namespace pexor
