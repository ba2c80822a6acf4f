/*
 * Makes the enabled shortcuts of a window's own actions fire even when a child control would keep
 * the key. A single filter object, owned by the window, is installed on each child widget that
 * exists when the function is called; it answers every shortcut-override request by checking the
 * pressed keys against the window's actions.
 */
#include "platform/menushortcuts.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
class ShortcutPrecedence : public QObject {
public:
    explicit ShortcutPrecedence(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *action : m_window->actions())
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true; // not overridden: the shortcut goes to the action
        // Returning false lets the child handle the override as it normally would, so keys that no
        // enabled action uses still reach the control.
        return false;
    }

private:
    QWidget *m_window;
};
} // namespace

void GiveMenuShortcutsPrecedence(QWidget *window)
{
    auto *filter = new ShortcutPrecedence(window);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(filter);
}
