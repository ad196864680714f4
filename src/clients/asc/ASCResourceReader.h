#pragma once

#include "clients/asc/ASCResources.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Reading App Store Connect's JSON:API answers into the resource records. Pure functions: a body that does
// not read throws ASCError::decoding naming what was wrong. Members the records do not use (included, meta,
// relationships) are ignored; the "type" member must be present but is never compared.
namespace asc {

// One page of a list answer, in the service's order, with the address of the next page when there is one.
template <typename T> struct Page {
    QList<T> items;
    QString next; // links.next, empty on the last page
};

Page<ASCApp> readApps(const QByteArray& body);
Page<ASCAppInfo> readAppInfos(const QByteArray& body);
Page<ASCAppInfoLocalization> readAppInfoLocalizations(const QByteArray& body);
Page<ASCAppStoreVersion> readAppStoreVersions(const QByteArray& body);
Page<ASCAppStoreVersionLocalization> readAppStoreVersionLocalizations(const QByteArray& body);

ASCAppInfoLocalization readCreatedAppInfoLocalization(const QByteArray& body);
ASCAppStoreVersionLocalization readCreatedAppStoreVersionLocalization(const QByteArray& body);
ASCAppStoreVersion readCreatedAppStoreVersion(const QByteArray& body);

// An internet date-time (RFC 3339): date, "T", time to the second with an optional fraction, and "Z" or a
// signed hours:minutes offset (the colon may be left out). The service writes whole seconds, so a fraction
// must not be required. Fractions finer than a millisecond are cut. Gives UTC, or nothing when the text is not
// such a date-time.
std::optional<QDateTime> parseInternetDateTime(const QString& text);

} // namespace asc
