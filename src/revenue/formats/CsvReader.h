#pragma once

#include "platform/system/UserFacingError.h"
#include "revenue/formats/ReportTable.h"

#include <QByteArrayView>
#include <QStringView>

#include <functional>
#include <vector>

namespace revenue {

// Why a comma-separated file could not be read: a quoted field still open at the end of the text, or one running
// past kLongestQuotedField. A file cut that way would otherwise swallow every later row without a word.
class CsvError : public UserFacingError {
public:
    enum class Kind { unclosedQuote, fieldTooLong };
    explicit CsvError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString description() const override;
    bool operator==(const CsvError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

constexpr qsizetype kLongestQuotedField = 64 * 1024;

// Comma-separated UTF-8 bytes: rows end at LF (a CR outside quotes is dropped), double quotes protect commas,
// line breaks and doubled quotes, and may open anywhere in a field. Rows keep their own lengths, up to
// kMostReportColumns fields; later fields of a longer row are dropped. `row` is called once per row with its
// fields, which are views into `text` or, for a field that had quotes taken out, into a buffer that lives until
// `row` returns. Throws CsvError.
void readCSV(QByteArrayView text, const std::function<void(const std::vector<QByteArrayView>&)>& row);

// The first row as the header and its index; of the later rows those that `keepFor` (given the header's index)
// lets through, as text with U+FFFD for bytes that are not UTF-8, a row with a cell longer than
// kLongestReportCell passed over and counted in the table's `passedOver`. Without `keepFor` every row is kept.
ReportTable readCSVTable(QByteArrayView text, const RowFilterFactory& keepFor = {});

// readCSV() over the UTF-8 form of `text`, every row as text.
QList<QStringList> parseCSV(QStringView text);

// The first row as the header and its index; the later rows as data.
ReportTable csvTable(QList<QStringList> rows);

} // namespace revenue
