#pragma once
#include <QString>
#include <functional>

// Message box styles and answers, as the window code names them.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbQuestion = 32,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
};
enum VbMsgBoxResult : int { vbOK = 1, vbYes = 6, vbNo = 7 };

struct MsgBoxCall {
    QString text;
    QString title;
    int style = vbOKOnly;
};

// Every message box of the program goes through here. An empty title means the
// application title.
int MsgBox(const QString &text, int style = vbOKOnly, const QString &title = QString());

// Tests install a responder that records each box and answers it; an empty
// function restores the real QMessageBox.
using MsgBoxResponder = std::function<int(const MsgBoxCall &)>;
void SetMsgBoxResponder(MsgBoxResponder responder);
