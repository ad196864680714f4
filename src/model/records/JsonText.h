#pragma once

#include <QString>
#include <QStringView>

// Writing JSON by hand where member order and escaping belong to the format (QJsonDocument sorts members and
// leaves forward slashes alone).
namespace jsontext {

// The text as a JSON string literal, quotes included: quote, backslash and forward slash escaped with a
// backslash, control characters as \b \f \n \r \t or \u00XX, everything else (non-ASCII included) as is.
QString quoted(const QString& text);
// The same literal appended to `out`, which lets a whole document be written into one string.
void appendQuoted(QString& out, QStringView text);
// How many UTF-16 units the literal of `text` takes, quotes included: what a document written with appendQuoted
// reserves, so that it is never copied into a larger buffer while it is written.
qsizetype quotedSize(QStringView text);

} // namespace jsontext
