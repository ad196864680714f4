#pragma once

#include <QString>

// Writing JSON by hand where member order and escaping belong to the format (QJsonDocument sorts members and
// leaves forward slashes alone).
namespace jsontext {

// The text as a JSON string literal, quotes included: quote, backslash and forward slash escaped with a
// backslash, control characters as \b \f \n \r \t or \u00XX, everything else (non-ASCII included) as is.
QString quoted(const QString& text);

} // namespace jsontext
