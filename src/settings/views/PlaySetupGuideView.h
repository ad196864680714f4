#pragma once

#include <QDialog>

namespace playsetupguide {
struct Step;
}

// The step-by-step guide to the one-time set-up on Google's side that Google Play access needs, shown as a
// sheet over the credentials form or the add-Google-Play-app sheet (presented). Reads and stores
// nothing; its two links open the consoles in the browser. "Done" (also Return) closes it.
class PlaySetupGuideView : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(PlaySetupGuideView)
public:
    explicit PlaySetupGuideView(QWidget* parent = nullptr);

private:
    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildIntro(QWidget* parent);
    QWidget* buildStepCard(const playsetupguide::Step& step, QWidget* parent);
    QWidget* buildGotchas(QWidget* parent);
    QWidget* buildFooter();
};
