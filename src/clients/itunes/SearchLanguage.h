#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace keywords {

// The "lang" value of a scan search: the store's language for a storefront country, compared lower-cased;
// any country it does not list gets "en_us". ("sv" is El Salvador and searches in Spanish; "se" is Sweden.)
QString searchLanguage(const QString& country);

// The table behind searchLanguage, in its own order: each language with the countries that search in it.
struct SearchLanguageRow {
    QString lang;
    QStringList countries;
};
QList<SearchLanguageRow> searchLanguageTable();

} // namespace keywords
