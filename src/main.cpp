/*
 * Sets up the Qt application, runs Main, then the event loop.
 */
#include "shell/appsetup.h"
#include "shell/module1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    Main();
    return app.exec();
}
