#pragma once

#include <QHash>
#include <QString>

// The symbol name → glyph table behind platform/Symbols.h; use that header instead.
namespace symbols::table {

const QHash<QString, char16_t>& entries();

} // namespace symbols::table
