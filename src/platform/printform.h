#pragma once
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Prints the window's image as it is shown on the screen, at its size on the
// screen (shrunk to fit the page where it is larger), on one page. Returns ""
// when the page went to the printer, else why nothing was printed.
QString PrintForm(QWidget *window);

// Makes the printer a print goes to, or nullptr when there is none. By
// default the system's default printer; tests print to a PDF file. An empty
// function restores the default.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetPrinterFactory(PrinterFactory factory);
