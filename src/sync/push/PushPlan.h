#pragma once

#include "model/records/ListingField.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class Localization;

// The texts a person looked at before a push: for each locale, the fields and the exact texts that were on
// screen. A push given a plan sends those texts and no other, so an edit made after the review (or a change
// the review did not show) stays unpushed.
struct PushPlan {
    using Texts = std::array<std::optional<QString>, kListingFieldCount>;

    struct Entry {
        Localization* localization = nullptr;
        Texts texts;  // set for each reviewed field: the text shown as "Now"
    };

    QList<Entry> entries;

    // The reviewed texts of a locale; null when the plan does not hold it.
    const Texts* textsFor(const Localization* localization) const
    {
        for (const Entry& e : entries) {
            if (e.localization == localization)
                return &e.texts;
        }
        return nullptr;
    }
    bool isEmpty() const { return entries.isEmpty(); }
};
