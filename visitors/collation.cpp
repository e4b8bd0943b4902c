/*
 * Builds the collator for the name sorts and a comparison that puts empty texts before all others.
 */
#include "collation.h"

#include <QLocale>

QCollator userCollator()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseSensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

int compareNames(const QCollator &collator, const QString &a, const QString &b)
{
    // Example: a empty and b "x" give 0 - 1 = -1; two empty texts give 0.
    if (a.isEmpty() || b.isEmpty())
        return (a.isEmpty() ? 0 : 1) - (b.isEmpty() ? 0 : 1);
    return collator.compare(a, b);
}
