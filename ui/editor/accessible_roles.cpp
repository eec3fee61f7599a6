/*
 * Registers, once per program, an accessibility factory that gives two editor widget classes the
 * canvas and graphic roles.
 */
#include "ui/editor/accessible_roles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace pexor {
namespace {

// Returning null for every other class leaves those objects to Qt's other factories and its
// defaults.
QAccessibleInterface* editorWidgetAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (className == QLatin1String("pexor::MultiSizeCanvas"))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (className == QLatin1String("pexor::MultiSizePreviews"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void installEditorAccessibleRoles() {
    // A function-local static is initialised only once, so the factory is never registered twice.
    static const bool installed = [] {
        QAccessible::installFactory(editorWidgetAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace pexor
