#pragma once

#include "locales/AddLocaleState.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class AppRecord;
class ModelPicker;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The add-locale sheet's first step: the catalogue's locales to pick (by search, market pack or one by one) and
// the translation options. The page edits the sheet's state and announces it; the sheet then renders again.
// Tiles are made only for the groups near the view, and the heading of the group under the top edge stays
// pinned there.
class LocalePickingPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocalePickingPage)
public:
    LocalePickingPage(const addlocale::Profile& profile, AppRecord& app, addlocale::State& state,
                      QWidget* parent = nullptr);

    // Shows the state's model in the picker and the app's locales (`existing`) as translation sources.
    void start(const QStringList& existing);
    void render(const QStringList& existing);
    // The options share one row while `width` holds all of them, else they take two.
    void fitOptions(int width);

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildControls();
    void fillSourcePicker(const QStringList& existing);
    void layOutOptions(bool oneRow);
    void renderList(const QList<localecatalog::Entry>& shown, const QList<localecatalog::Entry>& available);
    void followListScroll();

    const addlocale::Profile& m_profile;
    AppRecord& m_app;
    addlocale::State& m_state;

    QLineEdit* m_search = nullptr;
    QPushButton* m_clearSearch = nullptr;
    QList<QPushButton*> m_packButtons;
    QPushButton* m_selectShown = nullptr;
    QPushButton* m_selectNone = nullptr;
    QWidget* m_switchBox = nullptr;
    QHBoxLayout* m_optionsTop = nullptr;
    QHBoxLayout* m_optionsBottom = nullptr;
    bool m_optionsOneRow = true;
    QCheckBox* m_autoTranslate = nullptr;
    QComboBox* m_sourcePicker = nullptr;
    ModelPicker* m_modelPicker = nullptr;
    QLabel* m_selectedCount = nullptr;
    QWidget* m_controls = nullptr;  // everything above the list
    QWidget* m_list = nullptr;
    QScrollArea* m_listScroll = nullptr;
    QLabel* m_pinnedHeading = nullptr;
    struct ListSection {
        QLabel* heading = nullptr;  // none in a list without groups
        QWidget* tiles = nullptr;
    };
    QList<ListSection> m_sections;
    QVBoxLayout* m_listLayout = nullptr;
    QStringList m_listedCodes;
    QString m_listedQuery;
    bool m_listBuilt = false;
};
