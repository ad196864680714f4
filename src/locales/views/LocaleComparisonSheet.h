#pragma once

#include "locales/LocaleComparison.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>

class AppRecord;
class CharacterCounter;
class ClampedLabel;
class ElidedLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class SymbolLabel;
class SymbolTextLabel;

// Two locales of one app side by side, field by field, for the nine App Store texts: each value with its count
// against its budget, and whether the two are the same (presented with SheetPresenter). Read-only: it
// writes nothing and starts nothing. It picks its two locales when first shown and follows the app's
// localizations while open, so an edit elsewhere shows at once. Ctrl+Shift+S swaps the columns.
class LocaleComparisonSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleComparisonSheet)
public:
    explicit LocaleComparisonSheet(AppRecord& app, QWidget* parent = nullptr);
    ~LocaleComparisonSheet() override;

    const localecomparison::Pair& codes() const { return m_codes; }
    static QKeySequence swapShortcut();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets of one compared field; a URL row has no counters and a symbol for its badge.
    struct RowView {
        localecomparison::Row row;
        SymbolTextLabel* badge = nullptr;
        SymbolLabel* icon = nullptr;
        QWidget* valueLabels[2] = {nullptr, nullptr};
        CharacterCounter* counters[2] = {nullptr, nullptr};
    };

    QWidget* buildHeader();
    QWidget* buildPickerBar();
    QWidget* buildBody();
    QWidget* buildTextCard(RowView& view, QWidget* parent);
    QWidget* buildUrlRow(RowView& view, QWidget* parent);
    void fillPickers();
    void swapLocales();
    void render();

    AppRecord& m_app;
    localecomparison::Pair m_codes;
    bool m_seeded = false;
    QComboBox* m_leftPicker = nullptr;
    QComboBox* m_rightPicker = nullptr;
    QPushButton* m_swapButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QList<RowView> m_rows;
};
