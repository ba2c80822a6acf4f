#include "platform/linecontrol.h"

#include "platform/twips.h"

#include <QPainter>

LineControl::LineControl(QWidget *parent, int x1, int y1, int x2, int y2, const QColor &color, int width)
    : QWidget(parent), m_color(color), m_width(width)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPoint a(Twips(x1), Twips(y1));
    const QPoint b(Twips(x2), Twips(y2));
    // The widget covers the line's bounding box, the line's width included
    // below and to the right of it, as a pen of that width draws it.
    const QRect box = QRect(a, b).normalized().adjusted(0, 0, width - 1, width - 1);
    setGeometry(box);
    m_from = a - box.topLeft();
    m_to = b - box.topLeft();
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_from.y() == m_to.y()) // the usual case: a separator
        p.fillRect(QRect(m_from, QSize(m_to.x() - m_from.x() + 1, m_width)).normalized(), m_color);
    else if (m_from.x() == m_to.x())
        p.fillRect(QRect(m_from, QSize(m_width, m_to.y() - m_from.y() + 1)).normalized(), m_color);
    else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, m_width));
        p.drawLine(m_from, m_to);
    }
}
