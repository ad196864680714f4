#pragma once

#include "settings/views/CredentialsForm.h"

#include <QWidget>

#include <functional>
#include <optional>

class PanelButton;
class SymbolLabel;
class QLabel;
class QPushButton;
class QScrollArea;

// What the main window shows until a store's credentials are stored: the product in four cards, a choice of
// the store to connect first, the credentials form for it, and hints that open the command palette, the
// shortcuts sheet and the tour. Owns no service and reads nothing stored itself; the root view hands it the
// completion, which the form runs once per successful save and verification.
//
// There is one form for the view's whole life: "Switch store" hides it and picking a store shows it again
// focused on that store, with whatever was typed still in it.
class OnboardingView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(OnboardingView)
public:
    using StoreFocus = CredentialsForm::StoreFocus;

    explicit OnboardingView(std::function<void()> onComplete, QWidget* parent = nullptr);

    std::optional<StoreFocus> pickedStore() const { return m_picked; }
    void pickStore(std::optional<StoreFocus> store);
    CredentialsForm* form() const { return m_form; }

private:
    QWidget* buildHeader();
    QWidget* buildFeatures();
    QWidget* buildPicker();
    QWidget* buildSetupRow();
    QWidget* buildHints();
    PanelButton* makeHint(const QString& label, const QString& keyCap, const QString& notification,
                          const QString& objectName);
    void render();

    std::optional<StoreFocus> m_picked;
    CredentialsForm* m_form;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_picker = nullptr;
    QWidget* m_setupRow = nullptr;
    SymbolLabel* m_setupSymbol = nullptr;
    QLabel* m_setupHeading = nullptr;
    QList<PanelButton*> m_storeHints;  // enabled while a store is picked
};
