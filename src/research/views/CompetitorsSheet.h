#pragma once

#include <QDialog>

class AppNavigationModel;
class AppRecord;
class CompetitorsPane;
class ModelContext;
class QLabel;

// The competitors sheet the workspace frame presents for its app (the Tools menu and the palette ask for it).
// It aggregates when built and again only when the number of the app's keywords changes; "Scan all keywords
// now" and "Open Research" ask the navigation model and close the sheet.
class CompetitorsSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorsSheet)
public:
    CompetitorsSheet(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);

    CompetitorsPane& pane() const { return *m_pane; }
    QString footerText() const;

private:
    void reload();

    AppRecord& m_app;
    CompetitorsPane* m_pane;
    QLabel* m_footer = nullptr;
    qsizetype m_keywordCount = -1;
};
