#pragma once

class QCoreApplication;

// Loads Qt's own German texts so standard buttons and dialogs read "Ja",
// "Nein", "Abbrechen". Returns false when the translation is not installed.
bool installGermanQtTranslation(QCoreApplication &app);
