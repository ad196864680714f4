#pragma once

#include "model/records/Storefront.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QWidget;

// Shows how the App Store and Google Play support each feature, one section per category. Opened for an app,
// it marks that app's store as "you're here" and flags the rows that store lacks; opened from elsewhere, no
// store is marked. "Show only differences" hides the rows where both stores behave the same; the choice lasts
// as long as the sheet. The sheet changes nothing; "Close", Return and Escape close it.
class PlatformCapabilitiesSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(PlatformCapabilitiesSheet)
public:
    static constexpr QSize kMinimumSize{620, 480};
    static constexpr QSize kIdealSize{820, 660};

    explicit PlatformCapabilitiesSheet(std::optional<Storefront> currentStorefront, QWidget* parent = nullptr);

    std::optional<Storefront> currentStorefront() const { return m_current; }
    bool onlyDifferences() const;

    QSize sizeHint() const override { return kIdealSize; }

private:
    QWidget* buildHeader();
    QWidget* buildSummaryStrip(QWidget* parent);
    QWidget* buildChip(Storefront store, QWidget* parent);
    QWidget* buildFooter();
    void renderSections();

    std::optional<Storefront> m_current;
    QCheckBox* m_onlyDifferences = nullptr;
    QLabel* m_hidingLabel = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_sections = nullptr;
};
