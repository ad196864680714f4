#pragma once

#include "revenue/formats/ReportTable.h"

#include <QStringView>

namespace revenue {

// Comma-separated text: rows end at LF (a CR outside quotes is dropped), double quotes protect commas, line
// breaks and doubled quotes, and may open anywhere in a field. Rows keep their own lengths. Never fails; a
// quote never closed runs to the end of the text.
QList<QStringList> parseCSV(QStringView text);

// The first row as the header and its index; the later rows as data.
ReportTable csvTable(QList<QStringList> rows);

} // namespace revenue
