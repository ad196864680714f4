#pragma once

#include "revenue/formats/ReportTable.h"

#include <QStringView>

namespace revenue {

// A tab-separated report with one header line. Lines end in LF or CR LF (a lone CR is text); empty lines are
// dropped. A data row shorter than the header is dropped, a longer one cut to the header's length. Fields are
// kept exactly as they stand. Never fails.
ReportTable parseTSV(QStringView text);

} // namespace revenue
