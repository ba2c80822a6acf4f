#pragma once
#include <QRect>
#include <QWidget>

// Window geometry is specified in twips; 15 twips make one pixel at 96 dpi.
constexpr int TwipsPerPixel = 15;

inline int Twips(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}
inline void PlaceTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsRect(left, top, width, height));
}
