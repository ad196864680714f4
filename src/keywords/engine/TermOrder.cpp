#include "keywords/engine/TermOrder.h"

#include <QCollator>
#include <QLocale>

namespace termorder {

int compare(const QString& a, const QString& b)
{
    static const QCollator collator = [] {
        // The C locale's collation compares code units and ignores case folding; a program started without a
        // language sorts as in English.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator made(locale);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a, b);
}

} // namespace termorder
