#pragma once

#include <QString>

// Texts from the data may hold tabs or other control characters; on paper
// they become blanks.
QString printable(const QString &text);
