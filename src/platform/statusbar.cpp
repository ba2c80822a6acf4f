/*
 * Draws a status bar of three sunken panels: a text panel that takes the width that is left, and
 * two fixed panels showing the date and the time in the locale's short format. A one-second timer
 * refreshes the clock, and the panels are placed by hand whenever the text changes or the bar is
 * resized.
 */
#include "platform/statusbar.h"

#include "platform/twips.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimer>

StatusBar::StatusBar(QWidget *parent)
    : QFrame(parent), m_text(new QLabel(QStringLiteral("Status"), this)), m_date(new QLabel(this)),
      m_time(new QLabel(this)), m_clock(new QTimer(this))
{
    m_text->setObjectName(QStringLiteral("Panel1"));
    m_date->setObjectName(QStringLiteral("Panel2"));
    m_time->setObjectName(QStringLiteral("Panel3"));
    for (QLabel *panel : {m_text, m_date, m_time}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
    }
    m_date->setAlignment(Qt::AlignCenter);
    m_time->setAlignment(Qt::AlignCenter);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::updateClock);
    m_clock->start(1000);
    // Called once directly, so the date and time show before the first tick a second later.
    updateClock();
}

void StatusBar::SetText(const QString &text)
{
    m_text->setText(text);
    // The tooltip keeps the whole text readable when the panel cuts it off.
    m_text->setToolTip(text);
    layoutPanels();
}

QString StatusBar::Text() const
{
    return m_text->text();
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutPanels();
}

void StatusBar::layoutPanels()
{
    // Each fixed panel is 1440 twips wide, and the text panel never gets less than one fixed
    // width. If that width comes to 96 pixels on a bar 600 wide, the text panel gets 408, the date
    // starts at 408 and the time at 504.
    const int fixed = Twips(1440);
    const int textWidth = qMax(fixed, width() - 2 * fixed);
    // A status text longer than its panel takes the whole bar, so it stays readable.
    const int needed = m_text->fontMetrics().horizontalAdvance(m_text->text()) + 2 * m_text->frameWidth()
                       + m_text->indent() + 4;
    // When the text does not fit, it spans the whole bar and the date and time are hidden until a
    // shorter text or a wider bar makes room again.
    const bool wide = needed > textWidth;
    m_text->setGeometry(0, 0, wide ? width() : textWidth, height());
    m_date->setGeometry(textWidth, 0, fixed, height());
    m_time->setGeometry(textWidth + fixed, 0, fixed, height());
    m_date->setVisible(!wide);
    m_time->setVisible(!wide);
}

void StatusBar::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    m_date->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_time->setText(locale.toString(now.time(), QLocale::ShortFormat));
}
