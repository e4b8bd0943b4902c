#include "sansface.h"

namespace sansface {

QStringList families()
{
    // DejaVu Sans first: the window's controls are placed for its widths.
    // Liberation Sans is there wherever the tickets' face is.
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
}

QFont font()
{
    QFont f;
    f.setFamilies(families());
    // Only when none of them is installed.
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace sansface
