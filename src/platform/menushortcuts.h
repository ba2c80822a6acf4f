#pragma once

class QWidget;

// Makes the shortcuts of the window's own actions (its menu items) win over
// the keys its controls would otherwise keep for themselves, such as Ctrl+X
// (cut) in a text box: a menu shortcut works wherever the focus is.
void GiveMenuShortcutsPrecedence(QWidget *window);
