#pragma once
#include <QColor>
#include <QWidget>

// A line control: a straight line between two points given in twips on its
// container, in one colour and a width in pixels. It takes no input.
class LineControl : public QWidget {
    Q_OBJECT
public:
    LineControl(QWidget *parent, int x1, int y1, int x2, int y2, const QColor &color, int width = 1);

    QColor Color() const { return m_color; }
    int LineWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_color;
    int m_width;
};
