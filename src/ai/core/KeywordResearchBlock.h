#pragma once

#include <QSet>
#include <QString>

#include <optional>

class AppRecord;
class Keyword;

// Which tracked keywords a research block may draw on.
struct KeywordResearchScope {
    enum class Kind { allKeywords, favoritesOnly, terms };

    Kind kind = Kind::allKeywords;
    QSet<QString> terms;  // lower-cased; read for Kind::terms only

    static KeywordResearchScope allKeywords() { return {}; }
    static KeywordResearchScope favoritesOnly() { return {Kind::favoritesOnly, {}}; }
    static KeywordResearchScope onlyTerms(QSet<QString> lowerCasedTerms) { return {Kind::terms, std::move(lowerCasedTerms)}; }
};

// The keyword research the user has done for a locale's storefront, as the plain-text block that AI prompts
// carry under the heading "KEYWORD RESEARCH": favourites, priority targets, other terms and terms ranked just
// outside the top 100, each capped. The storefront is the locale's country, or `country` when given (read the
// same way as a locale code). Nothing when no tracked keyword of that country is left by the scope. Reads the
// records only; main thread.
std::optional<QString> keywordResearchPromptBlock(const AppRecord& app, const QString& locale,
                                                  const std::optional<QString>& country = std::nullopt,
                                                  const KeywordResearchScope& scope = {});

// One keyword's entry: the quoted term, its class, its metrics and its latest position where known.
QString keywordResearchLine(const Keyword& keyword);
