#pragma once

#include "model/records/ListingField.h"
#include "model/records/Storefront.h"
#include "sync/PushCheckWords.h"
#include "sync/push/PushPlan.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class AppRecord;
class Localization;

// What the pre-push review shows of an app's unpushed edits, and what the push it confirms will send: one card
// per changed locale (the primary first, then by code), one Was/Now block per changed text that the app's
// store takes, the texts over their store budget (which block the push) and the plan of exactly the shown
// texts. A snapshot of the records when it is made; the sheet makes a new one whenever the locales change.
// Main thread only.
class PrePushReview {
    Q_DECLARE_TR_FUNCTIONS(PrePushReview)
public:
    // One text a push of the store sends, as the review names and measures it.
    struct Field {
        ListingField field;
        QString label;         // "Title", "Promo", "What's New", "Support URL", …; the editor's banner shows it
        qint64 limit = 0;      // UTF-16 units; 0 for a web address, which has no budget and no counter
        bool cutLongValues = false;
    };

    struct Block {
        Field field;
        QString was;           // the baseline, whole
        QString now;           // the current text, whole: what the push sends (a blank one as the empty text)
        qint64 count = 0;      // UTF-16 units of what is sent of `now`
        qint64 graphemes = 0;  // visible characters of what is sent of `now`
        bool overLimit = false;
        // A web address the store refuses: not empty and not an http or https address.
        bool notWebAddress = false;
        // What is sent is empty where the store holds a text: the push takes that text away.
        bool clearsStoreText = false;
        // The text with every character that draws nothing marked (text::withVisibleMarkers); a long text cut
        // after 280 characters. "Now" shows what is sent: nothing for a blank text.
        QString shownWas() const;
        QString shownNow() const;
    };

    struct Card {
        Localization* localization = nullptr;
        QString locale;
        QString displayName;   // "German (Germany)", or the code
        QString flag;
        bool isPrimary = false;
        // The primary locale was edited after this one; never for the primary itself.
        bool outOfSync = false;
        QList<Block> blocks;
    };

    struct OverLimit {
        QString locale;
        QString field;         // the field's label
        bool operator==(const OverLimit&) const = default;
    };
    struct OverLimitGroup {
        QString locale;
        QStringList fields;    // in review order
        bool operator==(const OverLimitGroup&) const = default;
    };

    // Characters after which a long text is cut for display.
    static constexpr qsizetype kShownCharacters = 280;

    // The texts a push of the store sends, in review order: App Store title, subtitle, keywords, promo,
    // description, what's new and the three web addresses; Google Play title, short and full description and
    // video address.
    static QList<Field> fields(Storefront storefront);

    // `only`: the locales to review (an editor reviewing one locale); empty for every locale of the app.
    explicit PrePushReview(const AppRecord& app, const QList<const Localization*>& only = {});

    const QList<Card>& cards() const { return m_cards; }
    // The locales left out because the store never answered their last push and no pull has settled it yet: sending
    // them again would offer as unpushed what the store may hold. In the app's order.
    const QStringList& unconfirmedLocales() const { return m_unconfirmed; }
    // Says why they are left out; empty when none is.
    QString unconfirmedNote() const;
    // The locales left out because App Store Connect removed only part of them: a push would make again what the
    // person removed. In the app's order; and why, empty when none is.
    const QStringList& partlyRemovedLocales() const { return m_partlyRemoved; }
    QString partlyRemovedNote() const;
    qsizetype changedFieldCount() const;
    const QList<OverLimit>& overLimitFields() const { return m_overLimit; }
    // Grouped per locale, the groups in ascending code order (the primary gets no special place here).
    QList<OverLimitGroup> overLimitByLocale() const;
    // The web-address fields whose value the store refuses, in review order; they block the push as well.
    const QList<OverLimit>& notWebAddressFields() const { return m_notWebAddress; }
    QList<OverLimitGroup> notWebAddressByLocale() const;
    bool canPush() const { return !m_cards.isEmpty() && m_overLimit.isEmpty() && m_notWebAddress.isEmpty(); }
    // Exactly the shown "Now" texts of every card.
    PushPlan plan() const;

    QString title() const;
    QString intro() const;
    QString scopeLine() const;         // "Scope: 2 locales · 3 fields."
    QString overLimitMessage() const;  // "App Store Connect will reject 1 field — trim them below before pushing"
    // "App Store Connect will reject 1 web address — each must start with https:// or http://"
    QString notWebAddressMessage() const;
    QString footerNote() const;
    // Beside a block whose push takes away the store's text (Block::clearsStoreText).
    QString clearsNote() const;
    QString pushToolTip() const;
    QString outOfSyncToolTip() const;
    QString nothingToPushDescription() const;
    QString storeName() const;         // "App Store Connect" or "Google Play"
    QString storeShortName() const;    // "ASC" or "Google Play"

private:
    static QList<OverLimitGroup> byLocale(const QList<OverLimit>& entries);

    Storefront m_storefront;
    QString m_primaryLocale;
    QString m_checkNextStep;  // what is done to settle the locales not confirmed, as the review opened
    QList<Card> m_cards;
    QList<OverLimit> m_overLimit;
    QList<OverLimit> m_notWebAddress;
    QStringList m_unconfirmed;
    QStringList m_partlyRemoved;
    pushcheck::Awaited m_unconfirmedKinds = pushcheck::Awaited::push;  // what their changes are, told together
};
