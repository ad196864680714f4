/*
 * Cleans and judges the three typed values and builds the entries of the locale picker. The
 * accessors trim for themselves, so they answer alike on raw and trimmed input, whereas
 * packageNameProblem judges the text exactly as given and needs it trimmed first. Both problem
 * checks return translated text to show, or none when the value may pass. An empty value passes
 * both, so a caller that requires a package name must test for emptiness itself.
 */
#include "locales/AddPlayAppInput.h"

#include "keywords/engine/LocaleCatalog.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Gives the free functions below a tr() in the AddPlayAppSheet context; a text looked up under
// another context would miss its translation and show untranslated.
struct AddPlayAppText {
    Q_DECLARE_TR_FUNCTIONS(AddPlayAppSheet)
};

} // namespace

AddPlayAppInput AddPlayAppInput::trimmed() const
{
    return {text::trimSpaces(packageName), text::trimSpaces(displayName), text::trimSpaces(primaryLocale)};
}

QString AddPlayAppInput::nameOrPackage() const
{
    const QString name = text::trimSpaces(displayName);
    return text::isBlank(name) ? text::trimSpaces(packageName) : name;
}

QString AddPlayAppInput::localeOrDefault() const
{
    const QString locale = text::trimSpaces(primaryLocale);
    // Only emptiness is tested: a code the catalogue does not hold is returned as typed.
    return locale.isEmpty() ? QStringLiteral("en-US") : locale;
}

namespace addplayapp {

std::optional<QString> packageNameProblem(const QString& packageName)
{
    if (packageName.isEmpty())
        return std::nullopt;
    // Anchored as a whole: "$" alone would also let a final line feed through.
    static const QRegularExpression grammar(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+")));
    // "com.acme" matches; "com" fails because the dotted group must occur at least once, and
    // "com.1app" fails because its second part starts with a digit.
    if (grammar.match(packageName).hasMatch())
        return std::nullopt;
    return AddPlayAppText::tr("A package name is two or more parts joined by dots, each starting with a letter and "
                              "holding only letters, digits and underscores — e.g. com.acme.recipes.");
}

std::optional<QString> displayNameProblem(const QString& displayName)
{
    // Two spaces trim to nothing and pass; a lone zero-width space survives the trim but is blank,
    // so it is refused.
    if (text::trimSpaces(displayName).isEmpty() || !text::isBlank(displayName))
        return std::nullopt;
    return AddPlayAppText::tr("This name shows nothing. Type a name with letters you can see, or leave it empty to "
                              "use the package name.");
}

QList<LocaleChoice> localeChoices(const QString& current, const QList<CatalogueLocale>& catalogue)
{
    QList<LocaleChoice> choices;
    const bool listed = std::any_of(catalogue.cbegin(), catalogue.cend(),
                                    [&current](const CatalogueLocale& locale) { return locale.code == current; });
    // The comparison is exact, so "en-us" gets an entry of its own beside a catalogue "en-US".
    if (!current.isEmpty() && !listed)
        choices.append({current, AddPlayAppText::tr("%1 — current").arg(current)});
    // All three values go into one arg() call, which fills the markers in a single pass, so a
    // percent sign inside a name is never taken for a marker.
    for (const CatalogueLocale& locale : catalogue)
        choices.append({locale.code, AddPlayAppText::tr("%1  %2 — %3")
                                         .arg(localeflag::flagEmoji(locale.code), locale.englishName, locale.code)});
    return choices;
}

QList<CatalogueLocale> googlePlayCatalogue()
{
    QList<CatalogueLocale> locales;
    for (const localecatalog::Entry& entry : localecatalog::googlePlayEntries())
        locales.append({entry.code, entry.englishName});
    return locales;
}

} // namespace addplayapp
