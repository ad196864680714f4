#include "platform/system/Log.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(quorvixLog, "quorvix", QtInfoMsg)

namespace diag {

void log(const QString& component, const QString& message)
{
    qCInfo(quorvixLog).noquote() << QStringLiteral("[%1] %2").arg(component, message);
}

} // namespace diag
