#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class AppNavigationModel;
class AppRecord;
class KeywordsView;
class ModelContext;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QVBoxLayout;
class SymbolLabel;

// The Research workspace of one app: a section picker over the tracked-keywords screen, the discovery tools or
// the competitors. The section is the preference "research.section", one for every app, followed live: a write
// from anywhere (the tracked screen's "Open Discover") switches it at once. A section's content is built each
// time it is shown and dropped when another is.
//
// A keyword request for the app (scan all, scan one, country scan, density, CSV export) is carried out by the
// tracked-keywords screen; while it waits, Research shows Tracked so the request runs at once, without storing
// it as the section.
class ResearchView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(ResearchView)
public:
    enum class Section { tracked, discover, competitors };

    ResearchView(AppRecord& app, ModelContext& context, AppNavigationModel& nav,
                 std::function<void()> openPlatformCapabilities = {}, QWidget* parent = nullptr);
    ~ResearchView() override;

    // The raw value, which is also the picker's title: "Tracked", "Discover", "Competitors".
    static QString rawValue(Section section);
    // Exact, case-sensitive; anything else (no value included) reads as Tracked.
    static Section resolve(const QString& raw);

    Section section() const { return m_section; }
    // Stores the section's raw value; the view follows the preference.
    void setSection(Section section);
    QWidget* content() const { return m_content; }
    // The tracked-keywords screen while Tracked shows, otherwise null.
    KeywordsView* keywordsView() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void showSection(Section section);
    void showPendingKeywordRequest();

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    std::function<void()> m_openPlatformCapabilities;
    Section m_section = Section::tracked;
    bool m_built = false;
    QWidget* m_picker = nullptr;
    QButtonGroup* m_buttons = nullptr;
    SymbolLabel* m_summaryIcon = nullptr;
    QLabel* m_summary = nullptr;
    QWidget* m_summaryRow = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
};
