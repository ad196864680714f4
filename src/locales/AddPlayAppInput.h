#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the user typed into the add-Google-Play-app sheet, and the rules it must meet before anything is sent.
struct AddPlayAppInput {
    QString packageName;
    QString displayName;
    QString primaryLocale;

    // Each field with spaces and tabs gone from both ends (line breaks stay, and then fail the package check).
    AddPlayAppInput trimmed() const;
    // The display name, or the package name when nothing of the name reads (text::isBlank).
    QString nameOrPackage() const;
    // The primary locale, or "en-US" when it is blank.
    QString localeOrDefault() const;
};

namespace addplayapp {

// Why `packageName` (already trimmed) cannot be a Google Play package name, or none when it can: two or more
// parts joined by dots, each starting with a letter and holding only ASCII letters, digits and underscores.
// An empty name gives none: there is nothing to judge yet.
std::optional<QString> packageNameProblem(const QString& packageName);

// Why `displayName` cannot name the app, or none when it can: a name that is typed yet shows nothing (characters
// that draw nothing, such as a zero-width space or a filler) would leave the app nameless in every list. An empty
// name, or one of spaces only, gives none: the package name stands in for it.
std::optional<QString> displayNameProblem(const QString& displayName);

// One entry of the primary-locale picker.
struct LocaleChoice {
    QString code;
    QString label;
    bool operator==(const LocaleChoice&) const = default;
};

// A Google Play listing locale as the store's catalogue names it.
struct CatalogueLocale {
    QString code;
    QString englishName;
};

// The picker's entries: the current value first when it is set and not in the catalogue ("xx — current"),
// then each catalogue locale in order as its flag, two spaces and "English name — code".
QList<LocaleChoice> localeChoices(const QString& current, const QList<CatalogueLocale>& catalogue);

// The Google Play listing locales of the store catalogue, in its order.
QList<CatalogueLocale> googlePlayCatalogue();

} // namespace addplayapp
