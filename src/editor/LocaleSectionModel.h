#pragma once

#include "model/records/AIField.h"
#include "model/records/Storefront.h"
#include "sync/push/PushPhase.h"
#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class Localization;
class PushService;
class RecordWatch;

// What one locale's card shows and does, without a widget: the card reads `look()` after every `changed` and
// draws it. It follows its locale, the app (primary locale, store) and the app's primary locale through record
// watches, so typing in another locale wakes it only when that locale is the primary.
//
// Inputs the list owns (the running AI actions and the editor's push phase) are set here; everything else is
// derived from the records on each call. `changed` is emitted when a watched record or an input changed.
class LocaleSectionModel : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleSectionModel)
public:
    enum class AIAction { none, sync, fillMissing };

    // Everything the card draws, derived anew on each call.
    struct Look {
        Storefront storefront = Storefront::appStore;
        QString code;
        QString englishName;          // the code when no name is known
        QString storeName;            // "App Store Connect" or "Google Play"
        bool isPrimary = false;
        bool hasOtherLocales = false;
        bool isDirty = false;
        // The store never answered this locale's last push and no pull has settled it: its edits are neither offered
        // for pushing nor reverted until a pull tells what the store holds.
        bool awaitsPushCheck = false;
        // App Store Connect removed only part of it: no push sends it, and a removal is to finish it. The waiting
        // symbol says so in place of a check's words.
        bool removalUnfinished = false;
        QString pushCheckToolTip;     // why, when it waits or its removal is not finished
        QString pushCheckName;        // what a reader hears of the waiting change (a push, a creation, a removal) or
                                      // of the removal not finished
        QString removeToolTip;        // the remove button's: a removal, or one that finishes the removal begun
        bool isOutOfSync = false;
        bool isPushRunning = false;
        QString pushProgress;         // "2/5" while a push runs, else empty
        QStringList overLimitLabels;
        ColorRole border = ColorRole::Secondary;
        qreal borderOpacity = 0.2;
        QString summaryTitle;         // the title (as text::shownName shows it), or "—"

        bool showsAIActions = false;  // App Store apps
        AIAction aiAction = AIAction::none;
        bool aiActionBusy = false;    // its busy label ("Syncing…" / "Filling…") is shown
        bool aiActionEnabled = false;
        bool noticeSyncBusy = false;  // the notice's "Sync from primary"
        bool showsRemove = false;

        bool showsRevert = false;
        bool revertEnabled = false;
        bool pushBlocked = false;     // the blocked form replaces Push
        bool pushEnabled = false;
        QString pushText;             // "Push" or "Trim Title, Keywords to push"
        QString pushToolTip;
        QString pushAccessibleText;   // empty for the plain Push
        // This card's own last push failed and the locale still has unpushed edits: the failure is shown in the
        // error colour with the push service's message until the locale is clean or pushed again.
        std::optional<QString> pushFailure;
    };

    LocaleSectionModel(AppRecord& app, Localization& localization, QObject* parent = nullptr);

    AppRecord& app() const { return *m_app; }
    Localization& localization() const { return *m_localization; }

    void setPushPhase(const PushPhase& phase);
    void setSyncingFromPrimary(bool syncing);
    void setFillingMissing(bool filling);
    // The field being translated into every other locale and its progress text (none when nothing runs).
    void setPropagation(std::optional<AIField> field, std::optional<QString> progress);
    std::optional<AIField> propagatingField() const { return m_propagatingField; }
    // The progress text, or "Translating…" when the list gave none.
    QString propagateProgressText() const;

    Look look() const;
    // The locale is the app's primary locale; the app has more locales than this one.
    bool isPrimary() const;
    bool hasOtherLocales() const;

    // Pushes this locale through `service` (the editor's one push service) and keeps the outcome: a failure
    // shows on this card until the locale is clean or pushed again. A push the service refuses (the app is
    // being pushed elsewhere) leaves the card as it was. Keeps the service alive to the end; the model may go
    // before the run ends.
    QCoro::Task<> push(std::shared_ptr<PushService> service);

    // The labels of the store's texts over their budgets, in budget order: "Title", "Subtitle", "Keywords",
    // "Promo Text", "Description", "What's New" (App Store) or "Title", "Short description", "Description".
    static QStringList overLimitFieldLabels(Storefront storefront, const Localization& localization);
    // The blocked push's text for each of the store's budgeted texts alone over its budget: "Trim Subtitle to push".
    static QStringList blockedPushTexts(Storefront storefront);
    // The primary exists and one of its three web addresses is not empty (spaces count as present).
    static bool primaryHasAnyURL(const AppRecord& app);
    // Copies each non-empty address of `primary` that differs into `target` and stamps target's updatedAt.
    static void copyURLsFromPrimary(Localization& target, const Localization& primary, const QDateTime& now);
    // Copies each non-empty address of `source` into every other locale of its app, stamping each of them.
    static void copyURLsToEveryLocale(const Localization& source, const QDateTime& now);

signals:
    void changed();

private:
    void watchPrimary();

    AppRecord* m_app;
    Localization* m_localization;
    RecordWatch* m_primaryWatch = nullptr;
    Localization* m_watchedPrimary = nullptr;
    bool m_primaryWasDirty = false;
    PushPhase m_phase;
    bool m_syncing = false;
    bool m_filling = false;
    std::optional<AIField> m_propagatingField;
    std::optional<QString> m_propagateProgress;
    std::optional<QString> m_pushFailure;
};
