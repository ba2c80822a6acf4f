/*
 * Routes every message box through one function, which a responder installed by tests can answer
 * instead of a real dialog. The responder lives in a function-local static and stays in place
 * until it is replaced; an empty one selects the QMessageBox path.
 */
#include "platform/msgbox.h"

#include "platform/appinfo.h"
#include "platform/form.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MsgBoxResponder &responder()
{
    static MsgBoxResponder r;
    return r;
}
} // namespace

void SetMsgBoxResponder(MsgBoxResponder r)
{
    responder() = std::move(r);
}

int MsgBox(const QString &text, int style, const QString &title)
{
    MsgBoxCall call{text, title.isEmpty() ? App::Title() : title, style};
    // The guard is made before either path, so it covers a responder's answer as well as the real
    // dialog.
    const Form::KeepUnloaded keep; // the caller's window outlives the box
    if (responder())
        return responder()(call);

    QMessageBox box(QApplication::activeWindow());
    box.setText(call.text);
    box.setWindowTitle(call.title);
    box.setTextFormat(Qt::PlainText);
    if (style & vbQuestion)
        box.setIcon(QMessageBox::Question);
    else if (style & vbInformation)
        box.setIcon(QMessageBox::Information);
    // The low three bits pick the buttons: only 4 gives Yes and No, and any other value, such as 0
    // or 1, falls through to a single OK.
    if ((style & 7) == vbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((style & vbDefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? vbYes : vbNo;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return vbOK;
}
