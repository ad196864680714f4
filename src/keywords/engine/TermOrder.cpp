#include "keywords/engine/TermOrder.h"

#include <QCollator>
#include <QLocale>

namespace termorder {

namespace {

const QCollator& collator()
{
    static const QCollator made = [] {
        // The C locale's collation compares code units and ignores case folding; a program started without a
        // language sorts as in English.
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return made;
}

} // namespace

int compare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

} // namespace termorder
