#pragma once

#include "model/records/AIField.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class Localization;

// The six App Store texts of one locale as a model drafts or translates them.
struct ListingDraft {
    QString title;
    QString subtitle;
    QString keywords;
    QString description;
    QString promoText;
    QString whatsNew;

    bool operator==(const ListingDraft&) const = default;

    // The six texts of a localization as they are (description from appDescription).
    static ListingDraft of(const Localization& localization);

    const QString& text(AIField field) const;
    void setText(AIField field, const QString& value);
    // Whether the field holds no text as its listing field judges it (listingfield::isBlank: nothing that reads,
    // and in the keyword list no keyword that does). Such a field is an empty field, wherever that is decided.
    bool isBlank(AIField field) const;
    // Whether every field is blank: a reply with nothing to review or apply.
    bool holdsNoText() const;
    // Those of `fields` in which this draft holds text (isBlank above). A translation of the draft fills only
    // these: a blank text translates into nothing, so a field blank here is never asked for nor written.
    QSet<AIField> withText(const QSet<AIField>& fields) const;
    // Blanks every field of this translation that `source` leaves blank: whatever a model wrote there, it did not
    // translate it.
    void clearWhereBlankIn(const ListingDraft& source);

    // The texts under the keys "title", "subtitle", "keywords", "description", "promoText", "whatsNew", each as the
    // store would get it (a blank one empty): the source draft the localization prompts send, and the keys parse()
    // reads.
    QMap<QString, QString> dictionary() const;

    // Reads a model's reply: the JSON object between the first "{" and the last "}" (chatter around it is
    // ignored). Nothing when that is not one JSON object. A key that is missing or not a text reads as the
    // empty text. Every text is cleaned and bounded first (ai::draftText); then title, subtitle, keywords and
    // promotional text are fitted to their budgets, and description and what's new are kept as they are.
    static std::optional<ListingDraft> parse(const QString& reply);
};
