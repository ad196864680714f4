#include "platform/system/Log.h"

#include "platform/text/Text.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(quorvixLog, "quorvix", QtInfoMsg)

namespace diag {

void log(const QString& component, const QString& message)
{
    // One call, one line: a line break in what a caller passes (a server's error text, a file name) would start
    // a line that reads as the program's own.
    qCInfo(quorvixLog).noquote() << text::foldedLineBreaks(QStringLiteral("[%1] %2").arg(component, message));
}

} // namespace diag
