#include "model/records/Storefront.h"

#include <QCoreApplication>

namespace storefront {

std::optional<Storefront> fromRaw(const QString& raw)
{
    for (Storefront s : allCases()) {
        if (rawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

QString displayName(Storefront s)
{
    return s == Storefront::playStore ? QCoreApplication::translate("Storefront", "Google Play")
                                      : QCoreApplication::translate("Storefront", "App Store");
}

QString consoleName(Storefront s)
{
    return s == Storefront::playStore ? QCoreApplication::translate("Storefront", "Google Play")
                                      : QCoreApplication::translate("Storefront", "App Store Connect");
}

} // namespace storefront
