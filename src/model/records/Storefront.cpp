#include "model/records/Storefront.h"

namespace storefront {

std::optional<Storefront> fromRaw(const QString& raw)
{
    for (Storefront s : allCases()) {
        if (rawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

} // namespace storefront
