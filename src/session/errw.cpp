#include "session/errw.h"

#include "platform/msgbox.h"
#include "session/dqxtypew.h"
#include "session/drivercall.h"
#include "shell/frmmain.h"
#include "shell/module1.h"

void ReportDriverError(const QString &message, int32_t status)
{
    if (status <= 0 || DriverCallReported())
        return;
    const QString title = QStringLiteral("Driver Error!!!");
    if (status == NDQX_CONNECTION_LOST) {
        // Every test window gives its share of the session back before the user hears of it.
        if (MainForm)
            MainForm->UnloadSubForms();
        MsgBox(QStringLiteral("The connection with the VELM was lost.  Closing test windows."), vbOKOnly, title);
        return;
    }
    MsgBox(message + QStringLiteral(":  error = ") + QLatin1Char(' ') + QString::number(status) + QStringLiteral("\r\n"),
           vbOKOnly, title);
}
