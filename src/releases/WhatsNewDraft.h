#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AIService;
class AppRecord;
class ModelContext;

// The what's-new translator without its widgets: the release notes typed once in a source locale, the chosen
// target locales, the last run's translations and what was applied. A run is the AI service's translation of
// the notes, one target after the other; it writes only this state, so nothing reaches the store before an
// Apply. A run keeps its service alive and ends quietly when the draft is gone.
class WhatsNewDraft : public QObject {
    Q_OBJECT
public:
    WhatsNewDraft(AppRecord& app, ModelContext& context, QObject* parent = nullptr);

    void setService(std::shared_ptr<AIService> service) { m_service = std::move(service); }
    bool hasService() const { return m_service != nullptr; }

    // What the view shows on first display: the source's saved notes unless text is typed, every candidate
    // selected unless some are, and the default model unless one is chosen.
    void prepare();

    // The app's locale codes by code point, duplicates kept; the candidates leave out the source locale.
    QStringList allLocales() const;
    QStringList targetCandidates() const;
    // The saved notes of the first locale with the source code; none without such a locale.
    std::optional<QString> currentSourceWhatsNew() const;
    QString effectiveModel() const;

    const QString& sourceLocale() const { return m_sourceLocale; }
    // The picker's choice: reloads the notes when none are typed and selects every candidate anew.
    void chooseSourceLocale(const QString& code);
    const QString& sourceText() const { return m_sourceText; }
    void setSourceText(const QString& text);
    // "Use current": true when the typed draft differs and the user must confirm first.
    bool useCurrent();
    void replaceWithCurrent();

    const QSet<QString>& selectedTargets() const { return m_selected; }
    void setTargetSelected(const QString& code, bool selected);
    void selectAllTargets();
    void clearTargets();
    const QString& model() const { return m_model; }
    void setModel(const QString& model);

    bool canTranslate() const;
    QString translateButtonText() const;
    // Asks the service for each selected target in code order, stopping at its first failure; the results
    // (those before a failure included) replace the last run's when it ends.
    QCoro::Task<> translateAll();

    bool isRunning() const { return m_running; }
    const std::optional<QString>& currentLocale() const { return m_currentLocale; }
    QString progressText() const;
    const QMap<QString, QString>& results() const { return m_results; }
    const QSet<QString>& appliedLocales() const { return m_applied; }
    const std::optional<QString>& applyBanner() const { return m_banner; }
    const std::optional<QString>& errorMessage() const { return m_error; }

    // Both write the release notes and the edit time, never a baseline, and save at once.
    void applyAll(const QDateTime& now = QDateTime::currentDateTimeUtc());
    void applyOne(const QString& code, const QString& text, const QDateTime& now = QDateTime::currentDateTimeUtc());

signals:
    void changed();

private:
    void loadCurrentWhatsNew();

    AppRecord& m_app;
    ModelContext& m_context;
    std::shared_ptr<AIService> m_service;
    QString m_sourceText;
    QString m_sourceLocale;
    QSet<QString> m_selected;
    QString m_model;
    QMap<QString, QString> m_results;
    QSet<QString> m_applied;
    bool m_running = false;
    std::optional<QString> m_currentLocale;
    QStringList m_runTargets;
    std::optional<QString> m_error;
    std::optional<QString> m_banner;
};
