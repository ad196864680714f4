#pragma once

#include "model/records/ListingField.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>

// The App Store Connect resources the rest of the program works with. The client builds them from the
// service's JSON:API answers; nothing outside clients/asc/ ever sees that JSON.

struct ASCApp {
    QString id;
    QString bundleId;      // empty when the service sent none
    QString name;          // empty when the service sent none
    QString primaryLocale; // "en-US" when the service sent none
    std::optional<QString> sku;

    bool operator==(const ASCApp&) const = default;
};

struct ASCAppInfo {
    QString id;
    std::optional<QString> state; // "state", else the older "appStoreState"

    bool operator==(const ASCAppInfo&) const = default;
};

struct ASCAppInfoLocalization {
    QString id;
    QString locale;              // empty when the service sent none
    std::optional<QString> name; // the listing title
    std::optional<QString> subtitle;
    std::optional<QString> privacyPolicyUrl;

    // The member that carries one of this resource's listing texts (listingfield::storeFields); null for any
    // other field.
    std::optional<QString>* text(ListingField field);
    const std::optional<QString>* text(ListingField field) const;

    bool operator==(const ASCAppInfoLocalization&) const = default;
};

struct ASCAppStoreVersion {
    QString id;
    QString platform;                     // empty when the service sent none
    QString versionString;                // empty when the service sent none
    std::optional<QString> state;         // "state", else "appStoreState"
    std::optional<QDateTime> createdDate; // UTC; absent when missing or not an internet date-time

    bool operator==(const ASCAppStoreVersion&) const = default;
};

struct ASCAppStoreVersionLocalization {
    QString id;
    QString locale; // empty when the service sent none
    std::optional<QString> description;
    std::optional<QString> keywords; // the comma-separated keyword field
    std::optional<QString> marketingUrl;
    std::optional<QString> promotionalText;
    std::optional<QString> supportUrl;
    std::optional<QString> whatsNew;

    // The member that carries one of this resource's listing texts (listingfield::storeFields); null for any
    // other field.
    std::optional<QString>* text(ListingField field);
    const std::optional<QString>* text(ListingField field) const;

    bool operator==(const ASCAppStoreVersionLocalization&) const = default;
};

// The localization that exists on the service for the requested locale after an upsert: the one just created,
// or, when the service refused the creation as a duplicate, the existing one taken over ("adopted") as the
// service holds it. Adoption never writes the requested values; that is the caller's decision.
struct LocalizationUpsertResult {
    QString id;
    bool adopted = false;
    std::optional<ASCAppInfoLocalization> existingAppInfoLocalization;
    std::optional<ASCAppStoreVersionLocalization> existingVersionLocalization;

    bool operator==(const LocalizationUpsertResult&) const = default;
};

// What the credential provider yields. The private key is the whole PEM text of the .p8 file.
struct ASCCredentials {
    QString keyId;
    QString issuerId;
    QString privateKeyPEM;
};

namespace asc {

template <typename T> size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace asc

inline size_t qHash(const ASCApp& a, size_t seed = 0)
{
    return asc::hashOptional(a.sku, qHashMulti(seed, a.id, a.bundleId, a.name, a.primaryLocale));
}

inline size_t qHash(const ASCAppInfo& a, size_t seed = 0)
{
    return asc::hashOptional(a.state, qHash(a.id, seed));
}

inline size_t qHash(const ASCAppInfoLocalization& l, size_t seed = 0)
{
    seed = qHashMulti(seed, l.id, l.locale);
    seed = asc::hashOptional(l.name, seed);
    seed = asc::hashOptional(l.subtitle, seed);
    return asc::hashOptional(l.privacyPolicyUrl, seed);
}

inline size_t qHash(const ASCAppStoreVersion& v, size_t seed = 0)
{
    seed = asc::hashOptional(v.state, qHashMulti(seed, v.id, v.platform, v.versionString));
    return asc::hashOptional(v.createdDate, seed);
}

inline size_t qHash(const ASCAppStoreVersionLocalization& l, size_t seed = 0)
{
    seed = qHashMulti(seed, l.id, l.locale);
    for (const auto* field :
         {&l.description, &l.keywords, &l.marketingUrl, &l.promotionalText, &l.supportUrl, &l.whatsNew})
        seed = asc::hashOptional(*field, seed);
    return seed;
}
