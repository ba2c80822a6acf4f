// Placeholder until the driver session lands: no session ever opens.
#include "session/session.h"

void OpenSession(QString address)
{
    SessionUnitAddress = address;
}

void CloseSession(QString) {}
