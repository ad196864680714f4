#pragma once

#include "ai/core/ListingDraft.h"
#include "model/records/AIField.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class CharacterCounter;
class QCheckBox;
class QLabel;
class TintedPanel;

// The review of a drafted listing: its title with Regenerate, the sheet's note over a locale that already holds
// text, and one card per field with its Apply tick, its count against the budget and the drafted text. The
// sheet keeps the ticks; the review says which one the user changed.
class ListingDraftReview : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ListingDraftReview)
public:
    // The review takes `note` over and shows it under the title.
    ListingDraftReview(QWidget* note, QWidget* parent = nullptr);

    // `ticks` holds a field's tick where it was set; an unset field counts as ticked.
    void render(const QString& draftLocale, const std::optional<ListingDraft>& draft,
                const QMap<AIField, bool>& ticks);

signals:
    void regenerateClicked();
    void tickToggled(AIField field, bool on);

private:
    struct Card {
        TintedPanel* panel = nullptr;
        QCheckBox* tick = nullptr;
        CharacterCounter* counter = nullptr;
        QLabel* value = nullptr;
    };

    QLabel* m_title = nullptr;
    QMap<AIField, Card> m_cards;
};
