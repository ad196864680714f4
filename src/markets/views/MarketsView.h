#pragma once

#include "editor/views/ListingEditorController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AIHolder;
class AppNavigationModel;
class AppRecord;
class BulkLocalizeBar;
class BulkLocalizeService;
class ListingEditorView;
class LocaleRailView;
class MarketsKeywordPanel;
class MarketsRail;
class ModelContext;
class QVBoxLayout;

// The markets workspace of one app: the rail of its locales on the left and, on the right, the listing
// editor pinned to the chosen locale (with the keyword panel's place under it) or every locale under the bulk
// translation bar. The chosen locale lives in the window's navigation (none: all locales), so other views can
// open a locale here. The rail is built again only when its signature changes or the workspace comes on
// screen; in between, each locale's row follows its own texts. The filter works on the rows it has.
class MarketsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(MarketsView)
public:
    // What the frame and the window give the workspace. Empty functions leave their controls out (add locale)
    // or do nothing.
    struct Environment {
        ListingEditorOptions editor;  // its callbacks; onAddLocale also drives the rail's and the empty state's buttons
        std::function<void()> openSettings;
    };

    MarketsView(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Environment environment,
                QWidget* parent = nullptr);
    ~MarketsView() override;

    enum class Detail { noLocales, pinned, allLocales };
    Detail detail() const { return m_detail; }
    LocaleRailView* rail() const { return m_railView; }
    MarketsRail& railModel() const { return *m_rail; }
    BulkLocalizeBar* bulkBar() const;
    ListingEditorView* editor() const;
    MarketsKeywordPanel* keywordPanel() const;
    bool hasOpenRouterKey() const { return m_hasKey; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ensureSelection(bool force);
    void readKey();
    void showRail();
    void showSelection();
    void showDetail();
    QWidget* buildDetail(Detail detail, const std::optional<QString>& pinned);

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    Environment m_environment;
    MarketsRail* m_rail;
    LocaleRailView* m_railView;
    QVBoxLayout* m_detailLayout;
    AIHolder* m_ai;
    QWidget* m_detailPane = nullptr;
    Detail m_detail = Detail::noLocales;
    std::optional<QString> m_shownPin;
    QPointer<BulkLocalizeBar> m_bar;
    QPointer<ListingEditorView> m_editor;
    QPointer<MarketsKeywordPanel> m_keywordPanel;
    std::shared_ptr<BulkLocalizeService> m_bulk;
    bool m_hasKey = false;
    bool m_detailBuilt = false;
};
