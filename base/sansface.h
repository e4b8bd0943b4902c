#pragma once

#include <QFont>
#include <QStringList>

// The proportional face of the window, the printed plan and the door list.
// It is asked for by name: fontconfig's plain "sans-serif" is a different
// face on every machine (a monospaced one where only Liberation is
// installed), and the same text must print alike wherever
// scripts/deps.sh has set the machine up.
namespace sansface {

// The families in the order they are tried; scripts/deps.sh installs them.
QStringList families();

// The face at the application's default size; callers set their own size.
QFont font();

} // namespace sansface
