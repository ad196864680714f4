#pragma once

#include "review/QuickUrls.h"

#include <QDialog>

#include <array>

class AppNavigationModel;
class AppRecord;
class ElidedLabel;
class ModelContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SymbolTextLabel;

// Quick URLs: the privacy-policy, marketing and support addresses written into every locale of one app, field
// by field or all three at once. Prefilled from the primary locale when opened; each apply writes, saves and
// files one outcome line per field in the footer. For an app without locales it offers the store refresh
// instead (it leaves `syncFromASC` pending in the navigation model and closes).
class BulkURLsSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(BulkURLsSheet)
public:
    BulkURLsSheet(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);
    ~BulkURLsSheet() override;

    const QList<quickurls::ApplyResult>& applyResults() const { return m_results; }

private:
    struct Card {
        QLineEdit* edit = nullptr;
        QPushButton* apply = nullptr;
        QLabel* status = nullptr;
        SymbolTextLabel* warning = nullptr;
        ElidedLabel* current = nullptr;
    };

    QStringList texts() const;
    void rebuildContent();
    QWidget* buildCard(int index, QWidget* parent);
    void render();
    void renderResults();
    void apply(int index);
    void applyAllThree();
    void refreshFromStore();

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    std::array<QString, 3> m_texts;
    std::array<Card, 3> m_cards;
    QList<quickurls::ApplyResult> m_results;
    bool m_showsCards = false;

    QPushButton* m_applyAll;
    QScrollArea* m_content;
    QVBoxLayout* m_resultLines;
};
