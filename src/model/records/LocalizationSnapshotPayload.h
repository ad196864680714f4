#pragma once

#include <QList>
#include <QString>

class Localization;

// The App Store texts of one locale as a snapshot keeps them (no Google Play texts, no baselines).
struct LocalizationSnapshotPayload {
    QString locale;
    QString title;
    QString subtitle;
    QString keywords;
    QString appDescription;
    QString promoText;
    QString whatsNew;
    QString privacyPolicyUrl;
    QString marketingUrl;
    QString supportUrl;

    bool operator==(const LocalizationSnapshotPayload&) const = default;

    static LocalizationSnapshotPayload of(const Localization& localization);
};

size_t qHash(const LocalizationSnapshotPayload& payload, size_t seed = 0);
