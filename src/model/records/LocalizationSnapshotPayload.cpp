#include "model/records/LocalizationSnapshotPayload.h"

#include "model/records/Localization.h"

#include <QHashFunctions>

LocalizationSnapshotPayload LocalizationSnapshotPayload::of(const Localization& l)
{
    return {l.locale(),    l.title(),     l.subtitle(),         l.keywords(),     l.appDescription(),
            l.promoText(), l.whatsNew(),  l.privacyPolicyUrl(), l.marketingUrl(), l.supportUrl()};
}

size_t qHash(const LocalizationSnapshotPayload& p, size_t seed)
{
    return qHashMulti(seed, p.locale, p.title, p.subtitle, p.keywords, p.appDescription, p.promoText, p.whatsNew,
                      p.privacyPolicyUrl, p.marketingUrl, p.supportUrl);
}
