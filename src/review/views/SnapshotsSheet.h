#pragma once

#include <QDateTime>
#include <QDialog>

#include <chrono>
#include <functional>

class AppRecord;
class Banner;
class EmptyStatePanel;
class MetadataSnapshot;
class ModelContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RowWidgetList;
class SnapshotList;

// The per-app sheet of metadata snapshots: saves one under a name (Return in the name field saves too), lists
// the app's snapshots newest first, restores or deletes one after a confirmation, and reports each outcome in a
// banner. A failed save of the store is reported in the banner in the error style with the store's text; what
// the operation changed stays pending for the next save. Writes through SnapshotManager only.
class SnapshotsSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(SnapshotsSheet)
public:
    // Runs `task` once `delay` has passed; a banner's clearing is scheduled through it.
    using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

    struct Options {
        // Switches the window to the Markets workspace; none leaves "Review in Markets" out.
        std::function<void()> onReviewInMarkets;
        std::chrono::milliseconds bannerDelay = std::chrono::seconds(4);
        Schedule schedule;            // none: a single-shot timer of the sheet
        std::function<QDateTime()> now;  // none: the current time (the default name is made from it)
    };

    SnapshotsSheet(AppRecord& app, ModelContext& context, Options options, QWidget* parent = nullptr);
    ~SnapshotsSheet() override;

    // What the banner shows now; empty while there is none.
    QString bannerText() const;
    bool bannerIsError() const { return m_bannerError; }

private:
    void save();
    void confirmRestore(MetadataSnapshot* snapshot);
    void confirmDelete(MetadataSnapshot* snapshot);
    void performRestore(MetadataSnapshot& snapshot);
    void performDelete(MetadataSnapshot& snapshot);
    void showBanner(const QString& message, bool isError);
    void clearBanner();
    void renderBanner();
    void renderSaveButton();
    void renderList();
    QWidget* makeRow(MetadataSnapshot* snapshot, QWidget* parent);
    void showRow(QWidget* row, MetadataSnapshot* snapshot);
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppRecord& m_app;
    ModelContext& m_context;
    Options m_options;
    SnapshotList* m_list;

    QLineEdit* m_name;
    QPushButton* m_save;
    Banner* m_banner;
    QPushButton* m_reviewInMarkets;
    QStackedWidget* m_listArea;
    EmptyStatePanel* m_empty;
    RowWidgetList* m_rows;
    QLabel* m_footerCount;

    QString m_bannerText;
    bool m_bannerError = false;
    int m_restoreTouchedCount = 0;
    int m_bannerToken = 0;
    MetadataSnapshot* m_restoreTarget = nullptr;
    MetadataSnapshot* m_deleteTarget = nullptr;
};
