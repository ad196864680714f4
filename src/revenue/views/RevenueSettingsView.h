#pragma once

#include "revenue/RevenueSettings.h"

#include <QWidget>

class ErrorLine;
class QComboBox;
class QHideEvent;
class QLineEdit;
class QShowEvent;
class SymbolTextLabel;

// The Revenue tab of the settings window: the Apple vendor number, the Cloud Storage bucket of the Google Play
// earnings files with a line that shows how the name will be saved, and the display currency, each with where
// it comes from and links to the consoles. There is no Save button: a field is stored when the user finishes it
// (Return, leaving the field, the tab or the window going away), the currency when it is chosen. A vendor
// number or bucket the store cannot have is not stored: it stays in its field with a line under it that says
// why. Each time the tab comes on screen it loads the stored values (creating the settings record when there is
// none).
class RevenueSettingsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueSettingsView)
public:
    explicit RevenueSettingsView(ModelContext& context, QWidget* parent = nullptr);

    RevenueSettings& settings() const { return *m_settings; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildAppleSection();
    QWidget* buildGoogleSection();
    QWidget* buildDisplaySection();
    void render();
    void renderCurrencies();

    RevenueSettings* m_settings;
    QLineEdit* m_vendorField = nullptr;
    ErrorLine* m_vendorProblem = nullptr;
    QLineEdit* m_bucketField = nullptr;
    SymbolTextLabel* m_bucketPreview = nullptr;
    ErrorLine* m_bucketProblem = nullptr;
    QComboBox* m_currencyPicker = nullptr;
};
