#include "shell/frmabout.h"

#include "platform/controls.h"
#include "platform/appinfo.h"
#include "platform/dirsearch.h"
#include "platform/linecontrol.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/shellstart.h"
#include "platform/twips.h"

#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Where the system information program is recorded.
const QString gREGKEYSYSINFO = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// PATH holds the program's full path. The location key's MSINFO value holds only its folder, which
// StartSysInfo searches for gSYSINFOFILE.
const QString gREGVALSYSINFO = QStringLiteral("PATH");
const QString gREGKEYSYSINFOLOC = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString gREGVALSYSINFOLOC = QStringLiteral("MSINFO");
const QString gSYSINFOFILE = QStringLiteral("MSINFO32.EXE");

// Read control and the six key rights.
constexpr uint32_t KEY_ACCESS = READ_CONTROL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY
                                | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK;
// Pins the combined mask, so a change to any listed right fails the build.
static_assert(KEY_ACCESS == 0x2003F, "access mask");

} // namespace

frmAbout::frmAbout()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About VELMteskoraSDI"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetClientSizeTwips(5655, 3630);

    picIcon = MakeLabel(this, QStringLiteral("picIcon"), QString(), 240, 240, 540, 540);
    picIcon->setPixmap(QIcon(QStringLiteral(":/icons/velmtool.png")).pixmap(32, 32));
    lblTitle = MakeLabel(this, QStringLiteral("lblTitle"), QString(), 1050, 240, 3885, 480);
    lblVersion = MakeLabel(this, QStringLiteral("lblVersion"), QString(), 1050, 780, 3885, 225);
    lblDescription = MakeLabel(this, QStringLiteral("lblDescription"), QString(), 1050, 1125, 3885, 1170);
    lblDescription->setWordWrap(true);
    // An etched separator: a grey line with a white one just below it.
    Line1[1] = new LineControl(this, 225, 2430, 5450, 2430, QColor(128, 128, 128), 1);
    Line1[1]->setObjectName(QStringLiteral("Line1_1"));
    // The white line starts 15 units right of and 15 units below the grey one (240,2445 against
    // 225,2430) and is twice as thick, which gives the etched look.
    Line1[0] = new LineControl(this, 240, 2445, 5450, 2445, QColor(255, 255, 255), 2);
    Line1[0]->setObjectName(QStringLiteral("Line1_0"));
    lblDisclaimer = MakeLabel(this, QStringLiteral("lblDisclaimer"), QString(), 255, 2625, 3870, 825);
    lblDisclaimer->setWordWrap(true);
    cmdOK = MakeButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), 4245, 2625, 1260, 345);
    cmdSysInfo = MakeButton(this, QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info..."), 4260, 3075, 1245, 345);
    // OK is the default button: Enter anywhere but on System Info presses it,
    // and Esc does too (keyPressEvent).
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    // System Info is auto-default too, so Enter while it has the focus presses it rather than OK.
    cmdSysInfo->setAutoDefault(true);
    setTabOrder(cmdOK, cmdSysInfo);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
}

void frmAbout::Form_Load()
{
    // Example: major 2, minor 1 and revision 7 give "Version 2.1.7"; the parts are not
    // zero-padded.
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()));
    lblTitle->setText(App::Title());
    lblDescription->setText(App::Comments());
    lblDisclaimer->setText(App::LegalCopyright());
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Reached when the button with the focus did not take the key itself.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Any modifier other than the keypad flag, such as Shift+Enter or Ctrl+Esc, goes on to
        // Form's handler. Keypad Enter carries only the keypad flag, so it still presses OK.
        if (event->modifiers() & ~(Qt::KeypadModifier)) // plain keys only
            break;
        cmdOK->click();
        return;
    default:
        break;
    }
    Form::keyPressEvent(event);
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::StartSysInfo()
{
    // Every failure, a failed start included, ends in the one message.
    const bool started = [this] {
        try {
            QString SysInfoPath;
            // The full path is tried first; the folder route runs only when that value cannot be
            // read.
            if (!GetKeyValue(HKEY_LOCAL_MACHINE, gREGKEYSYSINFO, gREGVALSYSINFO, SysInfoPath)) {
                if (!GetKeyValue(HKEY_LOCAL_MACHINE, gREGKEYSYSINFOLOC, gREGVALSYSINFOLOC, SysInfoPath))
                    return false;
                // Example: a folder of C:\Tools searches C:\Tools\MSINFO32.EXE. An empty result
                // from Dir ends the attempt as a failure.
                const QString found = Dir(SysInfoPath + QLatin1Char('\\') + gSYSINFOFILE);
                if (found.isEmpty())
                    return false;
                // The folder's backslashes become slashes for QDir and the found name is joined to
                // it, so C:\Tools and MSINFO32.EXE give C:/Tools/MSINFO32.EXE.
                SysInfoPath = QDir(QString(SysInfoPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).filePath(found);
            }
            // A path read straight from PATH reaches Shell unchanged, backslashes included.
            // Anything Shell throws is caught below and counts as a failure.
            Shell(SysInfoPath, vbNormalFocus);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }();
    if (!started)
        MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly);
}

bool frmAbout::GetKeyValue(const int32_t &KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    HKEY hKey = 0;
    bool result = false;
    const QByteArray keyName = KeyName.toLocal8Bit();
    // When the key cannot be opened, KeyVal is cleared and result stays false.
    if (RegOpenKeyExA(KeyRoot, keyName.constData(), 0, KEY_ACCESS, &hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
    } else {
        // A value longer than these 1024 bytes makes the query fail, which clears KeyVal and
        // returns false, the same as a missing value.
        uint8_t tmpVal[1024] = {};
        uint32_t KeyValSize = sizeof tmpVal;
        uint32_t KeyValType = REG_NONE;
        const QByteArray valueName = SubKeyRef.toLocal8Bit();
        if (RegQueryValueExA(hKey, valueName.constData(), nullptr, &KeyValType, tmpVal, &KeyValSize)
            != ERROR_SUCCESS) {
            KeyVal.clear();
        } else {
            // A final 0 byte ends the data; an empty value stays empty.
            uint32_t length = KeyValSize;
            // Example: a REG_SZ of C:\X arrives as five bytes with its terminator and keeps four.
            if (length > 0 && tmpVal[length - 1] == 0)
                --length;
            const QByteArray data(reinterpret_cast<const char *>(tmpVal), static_cast<int>(length));
            switch (KeyValType) {
            case REG_SZ:
                KeyVal = QString::fromLocal8Bit(data);
                break;
            case REG_DWORD: {
                QString hex = QStringLiteral("&h");
                // Bytes are written from last to first, two upper-case hex digits each, so the
                // stored bytes 78 56 34 12 give &h12345678.
                for (int i = data.size() - 1; i >= 0; --i)
                    hex += QStringLiteral("%1").arg(uint8_t(data[i]), 2, 16, QLatin1Char('0')).toUpper();
                KeyVal = hex;
                break;
            }
            default:
                break; // other types leave KeyVal as it was
            }
            // Any successful query returns true, whichever value type was found.
            result = true;
        }
    }
    RegCloseKey(hKey);
    return result;
}
