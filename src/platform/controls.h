#pragma once
#include "platform/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

// Control construction for the windows: the control's name as its
// objectName and its geometry in twips (relative to its parent).
template <typename W>
W *MakeControl(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *widget = new W(parent);
    widget->setObjectName(name);
    PlaceTwips(widget, left, top, width, height);
    return widget;
}

// Labels show their caption literally (no rich text, no access-key marks),
// top-aligned like the window designs.
inline QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                         int width, int height)
{
    auto *label = MakeControl<QLabel>(parent, name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop); // a caption and its value share their top line
    label->setText(caption);
    return label;
}

inline QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                               int width, int height)
{
    auto *button = MakeControl<QPushButton>(parent, name, left, top, width, height);
    button->setText(caption);
    button->setAutoDefault(false);
    return button;
}
