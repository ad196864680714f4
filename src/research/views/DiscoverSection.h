#pragma once

#include <QWidget>

class AppRecord;
class ModelContext;
class QLabel;
class QPushButton;

// The Discover section of Research: two tool cards that open the AI keyword discovery sheet and the suggestion
// batch sheet, both needing an OpenRouter key, and a line pointing at the per-keyword suggestions of the Tracked
// table. Without a key a banner leads to Settings → Credentials. The key's presence is probed when the section
// is built, each time it comes on screen and whenever credentials change, so a key saved meanwhile takes effect
// without any other action.
class DiscoverSection : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DiscoverSection)
public:
    DiscoverSection(AppRecord& app, ModelContext& context, QWidget* parent = nullptr);

    bool hasOpenRouterKey() const { return m_hasKey; }
    // "n keywords available as seeds." or the hint to add one.
    static QString seedsFootnote(qsizetype keywordCount);
    // The hover help of a card's button, disabled or not.
    static QString buttonHelp(bool disabled, const QString& label, const QString& title);

    void openAIDiscovery();
    void openBatches();
    // Stores the credentials tab, then opens the settings window on it.
    static void openCredentials();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshKeyPresence();
    void refresh();

    AppRecord& m_app;
    ModelContext& m_context;
    bool m_hasKey = false;
    QWidget* m_banner = nullptr;
    QPushButton* m_discoveryButton = nullptr;
    QPushButton* m_batchesButton = nullptr;
    QLabel* m_seedsFootnote = nullptr;
};
