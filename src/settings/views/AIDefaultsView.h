#pragma once

#include "settings/AIDefaults.h"

#include <QWidget>

class KeywordCountryPicker;
class ModelPicker;
class OpenRouterModelStore;
class QShowEvent;

// The AI tab: the default OpenRouter model and the default storefront country that the AI features and the
// keyword screens start from, each stored as soon as it is chosen. Without an OpenRouter key a banner says
// that the AI features need one and offers to switch to the Credentials tab; it goes away as soon as a key
// is stored. Each time the tab comes on screen it loads the stored values (creating the settings record
// when there is none).
class AIDefaultsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AIDefaultsView)
public:
    // `models` is the catalogue the model picker lists; the process's shared one unless a test gives another.
    AIDefaultsView(ModelContext& context, OpenRouterModelStore& models, AIDefaults::KeyProbe hasKey = {},
                   QWidget* parent = nullptr);

    AIDefaults& defaults() const { return *m_defaults; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildNoKeyBanner();
    QWidget* buildDefaults(OpenRouterModelStore& models);
    void render();

    AIDefaults* m_defaults;
    QWidget* m_banner;
    ModelPicker* m_modelPicker = nullptr;
    KeywordCountryPicker* m_countryPicker = nullptr;
};
