#pragma once

class QApplication;

// Application name, version, icon and the font the window geometry is drawn for.
void SetUpApplication(QApplication &app);
