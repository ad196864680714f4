#pragma once

#include "keywords/engine/KeywordCountryChoices.h"

#include <QObject>
#include <QString>

#include <functional>

class AppSettings;
class ModelContext;

// The AI tab below its widgets: the default OpenRouter model and the default storefront country, kept in the
// settings record, and whether an OpenRouter key is stored (without one the tab explains that the AI
// features need it).
//
// `load` fills both values from the record without writing anything back (a missing record is created with
// its defaults and saved); only a real change by the user is written, and then both values, in one save. A
// change that comes before the first load takes the other value from the record first, so it never writes the
// initial values over stored ones. Main thread only.
class AIDefaults : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AIDefaults)
public:
    // Says whether the secret store holds an OpenRouter key; by default it asks the process's store.
    using KeyProbe = std::function<bool()>;

    explicit AIDefaults(ModelContext& context, KeyProbe hasKey = {}, QObject* parent = nullptr);

    void load();
    // Probes the secret store again (after "Quorvix.credentialsDidUpdate").
    void refreshKeyFlag();

    const QString& model() const { return m_model; }
    const QString& country() const { return m_country; }
    bool hasOpenRouterKey() const { return m_hasOpenRouterKey; }
    void setModel(const QString& model);
    void setCountry(const QString& country);

    // The country picker's items for the current value.
    QList<countrychoices::Choice> countryItems() const { return countrychoices::pickerItems(m_country); }

signals:
    void changed();

private:
    // Takes the model and the country from the record, when there is one; says whether either moved.
    bool adoptStored(const AppSettings* settings);
    void save();

    ModelContext& m_context;
    KeyProbe m_hasKey;
    QString m_model;
    QString m_country;
    bool m_hasOpenRouterKey = false;
    bool m_loaded = false;
};
