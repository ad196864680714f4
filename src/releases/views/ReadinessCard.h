#pragma once

#include "releases/ReleasesRules.h"
#include "ui/widgets/TintedPanel.h"

#include <QSet>
#include <QString>

class AppNavigationModel;
class AppRecord;
class Localization;

// The "Ready to ship" card of the Releases tab: the count of ready locales, the filter, the colour legend and a
// tile per locale that opens it in Markets, or one line when every locale is ready. It is built for one state
// and shows it; a click on the filter or on the expand and hide buttons asks for another state, and the view
// builds the card again for it.
class ReadinessCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(ReadinessCard)
public:
    ReadinessCard(AppRecord& app, AppNavigationModel& nav, const QSet<QString>& ready, releases::LocaleFilter chosen,
                  bool allReadyExpanded, QWidget* parent = nullptr);

signals:
    void filterChosen(releases::LocaleFilter filter);
    // The per-locale grid shown (or hidden again) while every locale is ready.
    void allReadyExpansionChosen(bool expanded);

private:
    QWidget* tile(Localization* localization);

    AppRecord& m_app;
    AppNavigationModel& m_nav;
};
