#pragma once
#include <QFrame>

class QLabel;
class QTimer;

// Status bar with a text panel that takes the width left over and a date and a
// time panel, each 1440 twips wide.
class StatusBar : public QFrame {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString Text() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateClock();
    void layoutPanels();

    QLabel *m_text;
    QLabel *m_date;
    QLabel *m_time;
    QTimer *m_clock;
};
