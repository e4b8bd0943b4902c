#pragma once

#include <QString>

// The folder of the program's installed files, for what the working folder
// lacks. main sets it; the window's tests leave it empty, so what they find
// never depends on an installed copy of the program.
void setProgramDataFolder(const QString &folder);
QString programDataFolder();

// The ticket template for the next printout, looked for anew each time: an
// organiser may put a design of their own into the working folder while the
// program runs.
QString currentTicketTemplate();
