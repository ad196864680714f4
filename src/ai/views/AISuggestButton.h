#pragma once

#include "ai/core/AIVariant.h"
#include "model/records/AIField.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class AIHolder;
class AIService;
class AppRecord;
class Localization;
class ModelContext;

// The "Suggest" button beside one App Store text of a locale card. It opens a popover in which the user asks
// the model for 1 to 5 variants of the field (one chat call through AIService::generateVariants, which stores
// them as suggestions), reads them against the field's budget and takes one with its "Use" button or its
// number key.
//
// The run's state (variants, count, error, refused-key warning) lives in the button, so the popover shows the
// last run whenever it is opened again; a run closes nothing and is never cancelled. The button builds its own
// AI service on the first press and keeps it as long as it lives; a run keeps the service alive and reaches the
// button only while it exists. The beep and the warning's duration can be replaced (tests).
class AISuggestButton : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY(AISuggestButton)
public:
    // The app and the localization must outlive the button (the locale card owns it).
    AISuggestButton(AIField field, AppRecord& app, Localization& localization, ModelContext& context,
                    QWidget* parent = nullptr);
    ~AISuggestButton() override;

    AIField field() const { return m_field; }
    // The popover's heading, which is also its name to assistive tools: one text, drawn and read alike.
    QString heading() const;
    // The field's budget in UTF-16 units.
    int limit() const;
    // `text` as the field's counters count it, the popover's and the editor's alike: as the store gets it
    // (listingfield::sentText), so a text in which nothing reads counts nothing.
    QString countedText(const QString& text) const;
    bool isOver(const QString& text) const;
    AIService* service() const;
    // The model the next run asks: the settings' default as stored, the fallback without settings.
    QString resolvedModel() const;
    std::optional<QString> promptOverride() const;
    QString currentValue() const;

    bool isOpen() const;
    void setOpen(bool open);
    // The Suggest button's action: builds the service on first use and flips the popover.
    void togglePopover();
    QWidget* popover() const;

    const QList<AIVariant>& variants() const { return m_variants; }
    int variantCount() const { return m_variantCount; }
    void setVariantCount(int count);
    bool isRunning() const { return m_running; }
    const std::optional<QString>& errorMessage() const { return m_error; }
    std::optional<int> blockedVariantIndex() const { return m_blocked; }

    // Starts a run and returns; nothing happens while one is going or before the service exists.
    void generate();
    // Takes the variant at `index` (0-based) and closes the popover.
    void useVariant(int index);
    // A key's text while the popover has focus: true when it named a shown variant (taken, or refused when over
    // the limit); false lets the key pass on.
    bool handleDigitKey(const QString& keyText);

    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }
    void setWarningDuration(std::chrono::milliseconds duration) { m_warningDuration = duration; }

signals:
    // Anything the popover shows changed.
    void stateChanged();

private:
    class Popover;

    QCoro::Task<> run();
    void accept(const AIVariant& variant);

    AIField m_field;
    AppRecord& m_app;
    Localization& m_localization;
    ModelContext& m_context;
    AIHolder* m_holder;
    Popover* m_popover = nullptr;

    QList<AIVariant> m_variants;
    int m_variantCount = 3;
    bool m_running = false;
    std::optional<QString> m_error;
    std::optional<int> m_blocked;
    std::function<void()> m_beep;
    std::chrono::milliseconds m_warningDuration{3000};
};
