/*
 * Prints a window by grabbing it as a pixmap and painting it at the top left of one printer page.
 * The printer comes from the factory that tests install when one is set, else from the system
 * default at high resolution. Each failing step returns a short reason instead of throwing, and an
 * empty string means the page was printed.
 */
#include "platform/printform.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace {
PrinterFactory &factory()
{
    static PrinterFactory f;
    return f;
}

std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}
} // namespace

void SetPrinterFactory(PrinterFactory f)
{
    factory() = std::move(f);
}

QString PrintForm(QWidget *window)
{
    const std::unique_ptr<QPrinter> printer = factory() ? factory()() : defaultPrinter();
    if (!printer)
        return QStringLiteral("there is no default printer");
    const QPixmap image = window->grab();
    if (image.isNull())
        return QStringLiteral("the window could not be captured");

    QPainter painter;
    if (!painter.begin(printer.get()))
        return QStringLiteral("the printer could not be started");
    // The window's size on the screen, in printer dots; never larger than the page.
    const QSizeF logical = image.deviceIndependentSize();
    // Printer dots per screen pixel: a 1200 dpi printer and a 96 dpi window give 12.5, so a window
    // 400 pixels wide becomes 5000 dots.
    const double dots = double(printer->resolution()) / window->logicalDpiX();
    QSize size = (logical * dots).toSize();
    const QRect page = painter.viewport();
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(QPoint(0, 0), size), image);
    // Both the result of end() and the printer's state are checked, since either can show a
    // failure once the page is finished.
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        return QStringLiteral("the printer reported an error");
    return QString();
}
