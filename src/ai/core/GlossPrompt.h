#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The prompt that asks for short English meanings of one storefront's keyword terms, and the reading of its
// reply. Pure.
namespace promptbuilder {

// Each term trimmed of white space, once (exact comparison), blanks dropped; first-seen order.
QStringList distinctGlossTerms(const QStringList& terms);

QString keywordGlossUserPrompt(const QStringList& terms, const QString& country);

// The glosses of a reply whose JSON object holds a "translations" object of texts: each value cleaned and cut
// at 200 units (ai::boundedModelText), trimmed and lower-cased, blank ones dropped, under the key exactly as the
// model wrote it. Nothing when the reply is not that shape (any value that is not a text rejects the whole reply).
std::optional<QMap<QString, QString>> parseKeywordGlosses(const QString& reply);

} // namespace promptbuilder
