#pragma once

#include "revenue/formats/ReportTable.h"

#include <QByteArrayView>
#include <QStringView>

namespace revenue {

// A tab-separated report with one header line, read from its UTF-8 bytes without a copy: only the rows that
// `keepFor` (given the header's index) lets through become text, with U+FFFD for bytes that are not UTF-8.
// Lines end in LF or CR LF (a lone CR is text); empty lines are dropped. A data row shorter than the header is
// dropped, a longer one cut to the header's length; the header keeps at most kMostReportColumns fields. Fields
// are kept exactly as they stand; a row with a cell longer than kLongestReportCell is passed over and counted in
// the table's `passedOver`. Never fails. Without `keepFor` every row is kept.
ReportTable readTSV(QByteArrayView text, const RowFilterFactory& keepFor = {});

// readTSV() over the UTF-8 form of `text`.
ReportTable parseTSV(QStringView text);

} // namespace revenue
