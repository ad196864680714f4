#pragma once

#include "keywords/tools/KeywordOptimizerSession.h"

#include <QDialog>

class AppNavigationModel;
class AppRecord;
class Localization;
class ModelContext;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// "Auto-optimize keywords" for one App Store locale: what the planner would pack into the 100-unit keyword field
// beside the field as it is, the terms it adds, drops and leaves out, and Apply and Undo. The plan is computed
// when the sheet is shown and on Recompute only. A locale or app deleted while the sheet is open closes it.
class KeywordOptimizerSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordOptimizerSheet)
public:
    KeywordOptimizerSheet(AppRecord& app, Localization& localization, ModelContext& context, AppNavigationModel& nav,
                          QWidget* parent = nullptr);

    const KeywordOptimizerSession& session() const { return m_session; }
    QString footerStatus() const;
    void recompute();
    void apply();
    void undo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void render();
    QWidget* planBody();

    AppRecord& m_app;
    Localization& m_localization;
    AppNavigationModel& m_nav;
    KeywordOptimizerSession m_session;

    QLabel* m_storefront = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyDescription = nullptr;
    QWidget* m_planHolder = nullptr;
    QVBoxLayout* m_planLayout = nullptr;
    QWidget* m_applied = nullptr;
    QPushButton* m_undo = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_apply = nullptr;
};
