#pragma once
#include "platform/form.h"

#include <QString>
#include <array>
#include <cstdint>

class LineControl;
class QLabel;
class QPushButton;

// The About box: the application's icon, title, version, description and
// copyright, OK, and System Info, which starts the system information program.
class frmAbout : public Form {
    Q_OBJECT
public:
    frmAbout();

    void StartSysInfo();
    // Reads value SubKeyRef of key KeyName under KeyRoot into KeyVal; False
    // (with KeyVal empty) when the key or the value cannot be read.
    bool GetKeyValue(const int32_t &KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal);

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    std::array<LineControl *, 2> Line1{};
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdSysInfo_Click();
    void cmdOK_Click();
};
