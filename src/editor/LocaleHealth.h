#pragma once

#include "model/FieldSet.h"
#include "model/records/ListingField.h"
#include "model/records/Storefront.h"
#include "sync/PushCheckWords.h"
#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class Localization;

// The health of one locale's listing: one snapshot per budgeted text of its store (six for the App Store,
// three for Google Play; the web addresses are not measured) with its length, budget, dirtiness and whether
// the store requires it. Holds the locale by reference and reads it anew on every call; stores nothing.
// The one definition for every screen that shows a locale's health.
class LocaleHealth {
    Q_DECLARE_TR_FUNCTIONS(LocaleHealth)
public:
    struct FieldSnapshot {
        ListingField field = ListingField::title;
        QString label;        // one letter: "T"
        QString full;         // "Title"
        qint64 count = 0;     // UTF-16 code units
        qint64 limit = 0;     // always positive
        bool isDirty = false;          // unpushed: differs from its baseline, and its locale's last push is settled
        bool isRequired = false;
        bool awaitsPushCheck = false;  // differs from its baseline while its locale's last push is not confirmed
        pushcheck::Change awaitedChange = pushcheck::Change::push;  // what that change was, while it is not confirmed
        bool removalUnfinished = false;  // differs from its baseline while the store holds only part of its locale

        bool isOver() const;
        bool isEmpty() const { return count == 0; }
        bool operator==(const FieldSnapshot&) const = default;
    };

    // How the strip draws one snapshot's cell: the letter, a fill behind it and a border over it.
    struct CellLook {
        ColorRole letter = ColorRole::Primary;
        bool whiteLetter = false;  // on a solid fill, over the colour role
        ColorRole fill = ColorRole::Green;
        qreal fillOpacity = 1;
        ColorRole border = ColorRole::Green;
        qreal borderOpacity = 1;

        bool operator==(const CellLook&) const = default;
    };

    LocaleHealth(Storefront storefront, const Localization& localization);

    // In store order: title, subtitle, keywords, description, promotional text, what's new (App Store); title,
    // short description, description (Google Play).
    QList<FieldSnapshot> fields() const;
    // Snapshots with nothing in them, required or not.
    int emptyCount() const;
    int overLimitCount() const;
    // Whether a text the store requires is empty: the title and description (App Store), and the short
    // description too (Google Play).
    bool missesRequired() const;

    // "Title: 31 of 30 characters — over the limit", "Keywords: empty", …
    static QString helpText(const FieldSnapshot& snapshot);
    static CellLook cellLook(const FieldSnapshot& snapshot);
    // The stored fields of a Localization whose change can change its health: the measured texts, their
    // baselines and the mark of a push not confirmed.
    static FieldSet watchedFields(Storefront storefront);

private:
    Storefront m_storefront;
    const Localization* m_localization;
};
